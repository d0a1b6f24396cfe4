#include "StackTrace.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <mutex>
#include <typeinfo>
#include <unwind.h>

#if __has_include(<backtrace.h>)
#include <backtrace.h>
#else
// libbacktrace ships its header in GCC's own include folder, which other compilers do not
// search; these are the parts of its C interface that we call.
extern "C" {
struct backtrace_state;
typedef void (*backtrace_error_callback)(void* data, const char* msg, int errnum);
typedef int (*backtrace_full_callback)(
    void* data, uintptr_t pc, const char* filename, int lineno, const char* function);
typedef void (*backtrace_syminfo_callback)(
    void* data, uintptr_t pc, const char* symname, uintptr_t symval, uintptr_t symsize);
struct backtrace_state* backtrace_create_state(
    const char* filename, int threaded, backtrace_error_callback error_callback, void* data);
int backtrace_pcinfo(struct backtrace_state* state, uintptr_t pc, backtrace_full_callback callback,
    backtrace_error_callback error_callback, void* data);
int backtrace_syminfo(struct backtrace_state* state, uintptr_t addr, backtrace_syminfo_callback callback,
    backtrace_error_callback error_callback, void* data);
}
#endif

namespace {

constexpr int kMaxFrames = 64;

std::atomic<bool> g_tracking{true};

// One thread's last record. It lives in thread-local storage and is linked into a list so
// that other threads can read it; writing it allocates nothing (a throw may be a bad_alloc).
struct ThreadRecord {
    ThreadId thread = 0;
    uintptr_t frames[kMaxFrames];
    int count = 0;
    int64_t msecsSinceEpoch = 0;
    const std::type_info* type = nullptr;
    ThreadRecord* next = nullptr;
    ThreadRecord* prev = nullptr;
    bool linked = false;

    ~ThreadRecord();
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}
ThreadRecord* g_head = nullptr; // guarded by registryMutex()

ThreadRecord::~ThreadRecord()
{
    if (!linked)
        return;
    std::lock_guard lock(registryMutex());
    if (prev)
        prev->next = next;
    else
        g_head = next;
    if (next)
        next->prev = prev;
}

thread_local ThreadRecord t_record;
thread_local bool t_inRecorder = false;

// Return addresses of the calling stack, innermost first, starting with the caller of this
// function. The unwinder of the C++ runtime is used directly (it allocates nothing).
__attribute__((noinline)) int walkStack(uintptr_t* out, int max)
{
    struct Walk {
        uintptr_t* out;
        int max;
        int count;
        int skip;
    } walk{out, max, 0, 1}; // skip walkStack itself
    _Unwind_Backtrace(
        [](_Unwind_Context* ctx, void* data) -> _Unwind_Reason_Code {
            auto* w = static_cast<Walk*>(data);
            if (w->skip > 0) {
                --w->skip;
                return _URC_NO_REASON;
            }
            if (w->count >= w->max)
                return _URC_END_OF_STACK;
            const uintptr_t ip = _Unwind_GetIP(ctx);
            if (ip == 0)
                return _URC_END_OF_STACK;
            w->out[w->count++] = ip;
            return _URC_NO_REASON;
        },
        &walk);
    return walk.count;
}

QString demangle(const char* name)
{
    if (!name)
        return {};
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString s = QString::fromUtf8(status == 0 && out ? out : name);
    std::free(out);
    return s;
}

__attribute__((noinline)) void recordThrow(const std::type_info* type)
{
    if (!g_tracking.load(std::memory_order_relaxed) || t_inRecorder)
        return;
    t_inRecorder = true;
    uintptr_t frames[kMaxFrames];
    const int n = walkStack(frames, kMaxFrames);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                            .count();
    {
        std::lock_guard lock(registryMutex());
        ThreadRecord& r = t_record;
        if (!r.linked) {
            r.thread = CurrentThreadId();
            r.next = g_head;
            if (g_head)
                g_head->prev = &r;
            g_head = &r;
            r.linked = true;
        }
        // frames[0] is this function, frames[1] the interposed __cxa_throw.
        const int skip = std::min(n, 2);
        r.count = n - skip;
        std::memcpy(r.frames, frames + skip, sizeof(uintptr_t) * size_t(r.count));
        r.msecsSinceEpoch = now;
        r.type = type;
    }
    t_inRecorder = false;
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow realCxaThrow()
{
    static const CxaThrow real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!real)
        std::abort(); // no C++ runtime behind us: nothing could be thrown anyway
    return real;
}

backtrace_state* symbolState()
{
    static backtrace_state* state = backtrace_create_state(
        nullptr, 1, [](void*, const char*, int) {}, nullptr);
    return state;
}

// The function, file and line of the code at pc. With inlined code the callbacks come
// innermost first: the last one names the real function and the line in it.
void findSourcePlace(backtrace_state* state, uintptr_t pc, StackFrame& frame)
{
    backtrace_pcinfo(
        state, pc,
        [](void* data, uintptr_t, const char* file, int line, const char* function) -> int {
            auto* place = static_cast<StackFrame*>(data);
            if (function || file) {
                place->function = demangle(function);
                place->file = QString::fromUtf8(file ? file : "");
                place->line = line;
            }
            return 0;
        },
        [](void*, const char*, int) {}, &frame);
}

// The frame's line counted from the line its function starts at, when the start is known and
// lies in the same function and file. Code inlined from elsewhere has no such start, nor has a
// part the compiler moved out of its function (a "[clone .cold]" symbol of its own).
void setLineOffset(backtrace_state* state, StackFrame& frame)
{
    if (frame.line <= 0 || frame.offset == 0 || frame.offset > frame.address)
        return;
    const uintptr_t entry = frame.address - frame.offset;
    QString symbol;
    backtrace_syminfo(
        state, entry,
        [](void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t) {
            if (symname)
                *static_cast<QString*>(data) = demangle(symname);
        },
        [](void*, const char*, int) {}, &symbol);
    if (symbol != frame.function)
        return;
    StackFrame start;
    findSourcePlace(state, entry, start);
    if (start.line > 0 && start.line <= frame.line && start.function == frame.function
        && start.file == frame.file)
        frame.lineOffset = frame.line - start.line;
}

} // namespace

// Every throw of the program passes here first, then goes on to the C++ runtime. The
// definition matches the runtime's own declaration in <cxxabi.h>.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    recordThrow(type);
    realCxaThrow()(object, type, destructor);
    __builtin_unreachable();
}
} // namespace __cxxabiv1

QString StackFrame::toString() const
{
    QString s = function.isEmpty() ? QStringLiteral("??") : function;
    if (line > 0) {
        s += QStringLiteral(" (Line %1, \"%2\"").arg(line).arg(file.section(QLatin1Char('/'), -1));
        if (lineOffset >= 0)
            s += QStringLiteral(" + %1").arg(lineOffset);
        s += QLatin1Char(')');
    }
    if (offset > 0)
        s += QStringLiteral(" + $%1").arg(QString::number(qulonglong(offset), 16).toUpper());
    return s;
}

StackTrace::StackTrace(
    std::vector<uintptr_t> addresses, QDateTime timestamp, ThreadId thread, QString exceptionType)
    : m_addresses(std::move(addresses)),
      m_timestamp(std::move(timestamp)),
      m_thread(thread),
      m_exceptionType(std::move(exceptionType))
{
}

__attribute__((noinline)) StackTrace StackTrace::capture(int skipFrames)
{
    uintptr_t frames[kMaxFrames];
    const int n = walkStack(frames, kMaxFrames);
    std::vector<uintptr_t> addrs;
    for (int i = 1 + std::max(0, skipFrames); i < n; ++i) // frame 0 is capture() itself
        addrs.push_back(frames[i]);
    return StackTrace(std::move(addrs), QDateTime::currentDateTime(), CurrentThreadId(), QString());
}

QList<StackFrame> StackTrace::frames() const
{
    QList<StackFrame> out;
    backtrace_state* state = symbolState();
    for (uintptr_t addr : m_addresses) {
        StackFrame f;
        f.address = addr;
        if (state) {
            // A return address points after the call; the call itself is one byte back.
            findSourcePlace(state, addr - 1, f);
            backtrace_syminfo(
                state, addr - 1,
                [](void* data, uintptr_t pc, const char* symname, uintptr_t symval, uintptr_t) {
                    auto* frame = static_cast<StackFrame*>(data);
                    if (!symname)
                        return;
                    if (frame->function.isEmpty())
                        frame->function = demangle(symname);
                    frame->offset = pc + 1 - symval;
                },
                [](void*, const char*, int) {}, &f);
            setLineOffset(state, f);
        }
        if (f.function.isEmpty()) {
            // No symbol table entry (a shared library's local symbol): ask the dynamic linker.
            Dl_info info;
            if (dladdr(reinterpret_cast<void*>(addr - 1), &info) && info.dli_sname) {
                f.function = demangle(info.dli_sname);
                f.offset = addr - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
        }
        out.append(f);
    }
    return out;
}

QStringList StackTrace::lines() const
{
    QStringList out;
    for (const StackFrame& f : frames())
        out << f.toString();
    return out;
}

void SetExceptionTracking(bool on)
{
    g_tracking.store(on);
}

bool ExceptionTracking()
{
    return g_tracking.load();
}

std::optional<StackTrace> LastExceptionStack(ThreadId thread)
{
    if (thread == 0)
        thread = CurrentThreadId();
    std::vector<uintptr_t> addrs;
    int64_t msecs = 0;
    const std::type_info* type = nullptr;
    {
        std::lock_guard lock(registryMutex());
        const ThreadRecord* r = g_head;
        while (r && r->thread != thread)
            r = r->next;
        if (!r || r->count == 0)
            return std::nullopt;
        for (int i = 0; i < r->count; ++i)
            addrs.push_back(r->frames[i]);
        msecs = r->msecsSinceEpoch;
        type = r->type;
    }
    return StackTrace(std::move(addrs), QDateTime::fromMSecsSinceEpoch(msecs), thread,
        type ? demangle(type->name()) : QString());
}

void ClearLastExceptionStack()
{
    std::lock_guard lock(registryMutex());
    t_record.count = 0;
}

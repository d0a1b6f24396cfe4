#include "core/Exceptions.h"
#include "core/StackTrace.h"

#include <QTest>
#include <QThread>
#include <latch>
#include <memory>
#include <stdexcept>

// Kept out of line so that they appear as frames of their own.
constexpr int kThrowLine = __LINE__ + 6; // the line of the throw below
constexpr int kFunctionLine = __LINE__ + 2; // the line the function starts at
constexpr int kCallLine = __LINE__ + 5; // the line of the recursive call
__attribute__((noinline)) void kvThrowingFunction(int depth)
{
    if (depth == 0)
        throw EConvertError(QStringLiteral("bad"));
    kvThrowingFunction(depth - 1);
    asm volatile(""); // no tail call
}

__attribute__((noinline)) void kvThrowFromLibrary()
{
    std::vector<int> v;
    (void)v.at(3); // the C++ library throws std::out_of_range
}

namespace {
bool mentions(const QStringList& lines, const QString& what)
{
    for (const QString& l : lines)
        if (l.contains(what))
            return true;
    return false;
}
} // namespace

class tst_StackTrace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        SetExceptionTracking(true);
        ClearLastExceptionStack();
    }

    void recordsThrowingFunction()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        try {
            kvThrowingFunction(2);
        } catch (const EConvertError&) {
        }
        const auto stack = LastExceptionStack();
        QVERIFY(stack.has_value());
        QCOMPARE(stack->exceptionType(), QStringLiteral("EConvertError"));
        QCOMPARE(stack->threadId(), CurrentThreadId());
        QVERIFY(stack->timestamp() >= before && stack->timestamp() <= QDateTime::currentDateTime());
        const QList<StackFrame> frames = stack->frames();
        QVERIFY(!frames.isEmpty());
        // The innermost frame is the throwing function, with its source line; the recursion
        // and the test method follow.
        QCOMPARE(frames[0].function, QStringLiteral("kvThrowingFunction(int)"));
        QVERIFY2(frames[0].file.endsWith(QStringLiteral("tst_StackTrace.cpp")), qPrintable(frames[0].file));
        QCOMPARE(frames[0].line, kThrowLine);
        QCOMPARE(frames[1].function, QStringLiteral("kvThrowingFunction(int)"));
        QVERIFY(mentions(stack->lines(), QStringLiteral("tst_StackTrace::recordsThrowingFunction()")));
        QVERIFY(stack->lines()[0].startsWith(
            QStringLiteral("kvThrowingFunction(int) (Line %1, \"tst_StackTrace.cpp\"").arg(kThrowLine)));
        // The line of the recursive call, also counted from the function's first line in the
        // line table: its name, its brace or its first statement, as the compiler places the
        // entry (the throw itself may sit in a part the optimiser moved out of the function).
        const int offset = frames[1].lineOffset;
        QVERIFY2(offset >= kCallLine - kFunctionLine - 2 && offset <= kCallLine - kFunctionLine,
            qPrintable(QString::number(offset)));
        QVERIFY2(frames[1].toString().startsWith(
                     QStringLiteral("kvThrowingFunction(int) (Line %1, \"tst_StackTrace.cpp\" + %2) + $")
                         .arg(kCallLine)
                         .arg(offset)),
            qPrintable(frames[1].toString()));
    }

    void recordsThrowsInsideLibraries()
    {
        try {
            kvThrowFromLibrary();
        } catch (const std::out_of_range&) {
        }
        const auto stack = LastExceptionStack();
        QVERIFY(stack.has_value());
        QCOMPARE(stack->exceptionType(), QStringLiteral("std::out_of_range"));
        QVERIFY(mentions(stack->lines(), QStringLiteral("kvThrowFromLibrary()")));
    }

    void lastThrowWins()
    {
        try {
            kvThrowFromLibrary();
        } catch (...) {
        }
        try {
            kvThrowingFunction(0);
        } catch (...) {
        }
        QCOMPARE(LastExceptionStack()->exceptionType(), QStringLiteral("EConvertError"));
    }

    void trackingOff()
    {
        SetExceptionTracking(false);
        try {
            kvThrowingFunction(0);
        } catch (...) {
        }
        SetExceptionTracking(true);
        QVERIFY(!LastExceptionStack().has_value());
    }

    void perThread()
    {
        ThreadId workerId = 0;
        std::latch thrown(1); // the worker has thrown and caught
        std::latch checked(1); // the main thread has read the worker's record
        std::unique_ptr<QThread> worker(QThread::create([&] {
            workerId = CurrentThreadId();
            try {
                kvThrowFromLibrary();
            } catch (...) {
            }
            thrown.count_down();
            checked.wait(); // the record is read while this thread still lives
        }));
        // Lets the worker end even when a check below fails and leaves the test early.
        struct Release {
            std::latch& latch;
            ~Release()
            {
                if (!latch.try_wait())
                    latch.count_down();
            }
        } release{checked};
        worker->start();
        thrown.wait();
        QVERIFY(LastExceptionStack(workerId).has_value());
        QCOMPARE(LastExceptionStack(workerId)->exceptionType(), QStringLiteral("std::out_of_range"));
        QVERIFY(!LastExceptionStack().has_value()); // this thread threw nothing since init()
        checked.count_down();
        worker->wait();
        worker.reset();
        // Gone with its thread: its thread-local record goes a moment after wait() returns.
        QTRY_VERIFY(!LastExceptionStack(workerId).has_value());
    }

    void captureWithoutException()
    {
        const StackTrace st = StackTrace::capture();
        QVERIFY2(mentions(st.lines(), QStringLiteral("tst_StackTrace::captureWithoutException()")),
            qPrintable(st.lines().mid(0, 2).join(QLatin1Char('\n'))));
        QVERIFY(st.exceptionType().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_StackTrace)
#include "tst_StackTrace.moc"

#include "DialogSeam.h"

#include "core/Seam.h"

#include <utility>

namespace {
struct AnswererSlot : Seam<DialogSeam::Answerer, AnswererSlot> { };
} // namespace

DialogSeam::Answerer DialogSeam::setAnswerer(Answerer answerer)
{
    return AnswererSlot::install(std::move(answerer));
}

bool DialogSeam::hasAnswerer()
{
    return bool(AnswererSlot::current());
}

DialogAnswer DialogSeam::answer(const DialogInfo& info)
{
    // Copy first: an answerer may replace itself while it answers.
    Answerer current = AnswererSlot::current();
    return current(info);
}

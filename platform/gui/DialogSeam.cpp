#include "DialogSeam.h"

#include <utility>

namespace {
DialogSeam::Answerer& answererSlot()
{
    static DialogSeam::Answerer slot;
    return slot;
}
} // namespace

DialogSeam::Answerer DialogSeam::setAnswerer(Answerer answerer)
{
    return std::exchange(answererSlot(), std::move(answerer));
}

bool DialogSeam::hasAnswerer()
{
    return bool(answererSlot());
}

DialogAnswer DialogSeam::answer(const DialogInfo& info)
{
    // Copy first: an answerer may replace itself while it answers.
    Answerer current = answererSlot();
    return current(info);
}

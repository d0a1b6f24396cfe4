#pragma once
// A progress controller that remembers what it showed when its user frees it:
//
//   BarRecord::max = BarRecord::position = -1;
//   auto barClass = InstallForScope(SetProgressBarClass, &ProgressBarClassOf<TRecordingBar>());

#include "uProgressBarVx.h"

struct BarRecord {
    static inline int max = -1;
    static inline int position = -1;
};

class TRecordingBar : public TProgressBarVx {
public:
    ~TRecordingBar() override
    {
        BarRecord::max = Max();
        BarRecord::position = Position();
    }
};

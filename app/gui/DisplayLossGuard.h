#pragma once
// A display connection that breaks (a remote or forwarded desktop dropped, the X server gone):
// Qt's X11 platform then ends the process itself, with a warning first and no event loop after
// it. While a guard exists, that moment keeps every changed open document as its recovered
// document (see OpenDocuments.h) before the process ends; the warning itself still goes to the
// log.

class TDisplayLossGuard {
public:
    TDisplayLossGuard();
    ~TDisplayLossGuard();
    TDisplayLossGuard(const TDisplayLossGuard&) = delete;
    TDisplayLossGuard& operator=(const TDisplayLossGuard&) = delete;
};

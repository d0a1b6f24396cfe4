/*
 * Adapts a progress bar controller to the interface that downloads report through by plain
 * forwarding, and registers a factory that builds one adapter per request.
 */
#include "SynaUtilsVxGui.h"

#include "SynaUtilsVx.h"
#include "uProgressBarVx.h"

namespace {

// A controller of ProgressBarClass behind the download's progress interface.
class THttpProgressVx : public IHttpProgress {
public:
    explicit THttpProgressVx(std::unique_ptr<TProgressBarVx> bar) : m_bar(std::move(bar)) { }
    int Max() const override { return m_bar->Max(); }
    void SetMax(int AValue) override { m_bar->SetMax(AValue); }
    void SetPosition(int AValue) override { m_bar->SetPosition(AValue); }
    bool Storno() const override { return m_bar->Storno(); }

private:
    // Sole owner of the controller, which is therefore destroyed together with the progress object
    // that the factory hands out.
    std::unique_ptr<TProgressBarVx> m_bar;
};

} // namespace

void InstallSynaUtilsVxGuiHooks()
{
    SetHttpProgressFactory([](int max, const QString& label, const QString& caption, bool showStorno) {
        return std::unique_ptr<IHttpProgress>(std::make_unique<THttpProgressVx>(
            TProgressBarVx::CreateProgressBar(max, label, caption, showStorno, -1, -1, tsNull)));
    });
}

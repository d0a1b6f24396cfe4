#include "AdoUtilsVxGui.h"

#include "AdoUtilsVx.h"
#include "AppUtilsVx.h"
#include "uFormInfo.h"

namespace {

// The wait window with its indicator; each poll runs its restricted pump and steps it.
class TAdoWaitWindowVx : public IAdoWaitWindow {
public:
    explicit TAdoWaitWindowVx(const QString& text) : m_form(TfFormInfo::CreateFormInfo(text, true)) { }
    ~TAdoWaitWindowVx() override { m_form->close(); }
    void Pump() override
    {
        m_form->ProcessMessagesWnd();
        m_form->Step();
    }
    bool Abort() const override { return m_form->Abort(); }

private:
    std::unique_ptr<TfFormInfo> m_form;
};

} // namespace

void InstallAdoUtilsVxGuiHooks()
{
    SetAdoWaitWindowFactory([](const QString& text) { return std::make_unique<TAdoWaitWindowVx>(text); });
    SetAdoQuestion([](const QString& title, const QString& text, const QStringList& buttons) {
        // The library's own question, written with line-break tags.
        TUserDialogParams p;
        p.Text = text;
        p.Title = title;
        p.Buttons = buttons;
        p.Icon = MB_ICONEXCLAMATION;
        p.FormatTags = true;
        return ShowMessageDialog(p);
    });
}

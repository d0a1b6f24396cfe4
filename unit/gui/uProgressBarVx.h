#pragma once
// The progress controller: a slow loop on the user-interface thread reports its steps here.
// The controller owns the progress window, which opens only when the whole loop is expected
// to take two seconds or more, and mirrors the progress on the program's launcher entry.
//
//   auto bar = TProgressBarVx::CreateProgressBar(0, "Please wait", "Loading AWB Data", false, -1, -1,
//   tsNull); bar->SetMax(files.size()); for (...) { ...; if (!bar->DoStep()) break; }
//
// An application installs its own descendant before the first controller is made:
// SetProgressBarClass(&ProgressBarClassOf<TMyProgressBar>());

#include "uClassVx.h"
#include "uProgressBarFormVx.h"
#include <QPointer>
#include <QString>
#include <memory>

class TProgressBarVx;
class TWin7TaskProgressBar;

// Asks for the window to be embedded in a panel of an existing form; no owner: a separate
// window.
struct TEmbedParams {
    QWidget* Owner = nullptr;
    QWidget* Parent = nullptr;
    TAlignVx Align = alNoneVx;
};

// The class of a progress controller (the platform's class reference): it makes controllers
// of its class.
class TProgressBarVxClass {
public:
    using Factory = std::unique_ptr<TProgressBarVx> (*)();
    constexpr explicit TProgressBarVxClass(Factory factory) : m_factory(factory) { }
    TProgressBarVxClass(const TProgressBarVxClass&) = delete;
    TProgressBarVxClass& operator=(const TProgressBarVxClass&) = delete;

    // A controller of this class, initialised for a loop (the caller owns it).
    std::unique_ptr<TProgressBarVx> CreateProgressBar(int AMax, const QString& AgbLabel,
        const QString& AFormCaption, bool AShowStorno, int ATop, int ALeft, TTristavovy AZobrazitForm) const;

private:
    Factory m_factory;
};

// The class descriptor of T (a TProgressBarVx or a descendant).
template <class T> const TProgressBarVxClass& ProgressBarClassOf()
{
    static const TProgressBarVxClass descriptor(
        []() -> std::unique_ptr<TProgressBarVx> { return std::unique_ptr<T>(new T); });
    return descriptor;
}

// The class the library's controllers are made of; nullptr at start.
const TProgressBarVxClass* ProgressBarClass();
// Makes barClass the class of new controllers and returns the previous one.
const TProgressBarVxClass* SetProgressBarClass(const TProgressBarVxClass* barClass);
// Makes the record copier (TTableDump) show its progress with a controller of ProgressBarClass;
// the program's start calls it (until then a copy shows no progress).
void InstallDumpProgress();

class TProgressBarVx {
public:
    virtual ~TProgressBarVx();
    TProgressBarVx(const TProgressBarVx&) = delete;
    TProgressBarVx& operator=(const TProgressBarVx&) = delete;

    // A controller of ProgressBarClass (see TProgressBarVxClass::CreateProgressBar).
    static std::unique_ptr<TProgressBarVx> CreateProgressBar(int AMax, const QString& AgbLabel,
        const QString& AFormCaption, bool AShowStorno, int ATop, int ALeft, TTristavovy AZobrazitForm);

    // Starts a new loop on this controller.
    void InitValue(int AMax, const QString& AgbLabel, const QString& AFormCaption, bool AShowStorno, int ATop,
        int ALeft, TTristavovy AZobrazitForm);
    // One step; false once the user cancelled (or the application is ending).
    bool DoStep();
    // Opens the window without activating it when it is hidden.
    void Show();
    bool Visible() const;

    int Max() const;
    void SetMax(int AValue);
    int Position() const;
    void SetPosition(int AValue);
    bool Storno() const;
    void SetLabelText(const QString& AValue);
    void SetShowStorno(bool AValue);

    TfProgressBarFormVx* ProgressBarForm() const { return FProgressBarForm; }
    TWin7TaskProgressBar* TaskProgressBar() const { return FWin7TaskProgressBar.get(); }
    TTristavovy ZobrazitForm() const { return FZobrazitForm; }
    bool Spusten() const { return FSpusten; }

protected:
    TProgressBarVx();
    // Fills Params to embed the window in a panel of an existing form; the base leaves the
    // owner empty (a separate window).
    virtual void GetEmbedParams(TEmbedParams& Params);

private:
    friend class TProgressBarVxClass;
    template <class T> friend const TProgressBarVxClass& ProgressBarClassOf();

    // Window and task-bar progress for a new controller.
    void CreateParts();

    QPointer<TfProgressBarFormVx> FProgressBarForm;
    TTristavovy FZobrazitForm = tsNull;
    int PozicePrvnihoKroku = 0;
    quint32 CasPrvnihoKroku = 0;
    bool FPrvniKrokZmeren = false; // CasPrvnihoKroku holds a step's time
    bool FSpusten = false;
    bool FTaskBarShown = false;
    std::unique_ptr<TWin7TaskProgressBar> FWin7TaskProgressBar;
};

#pragma once
// Rescales a tree of widgets from one DPI to another: geometry, fonts, size constraints,
// margins and layout spacing, with a few class rules. Every form owns one.

#include "uClassVx.h"
#include <QFlags>
#include <functional>

class QWidget;

// What is scaled of one control.
enum TScalingFlag {
    sfLeft = 0x01,
    sfTop = 0x02,
    sfWidth = 0x04,
    sfHeight = 0x08,
    sfFont = 0x10,
};
Q_DECLARE_FLAGS(TScalingFlags, TScalingFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TScalingFlags)

inline constexpr TScalingFlags AllScalingFlags = TScalingFlags(sfLeft | sfTop | sfWidth | sfHeight | sfFont);

// Asked for each control before it is scaled: M is the new DPI, D the old one.
using TBeforeChangeScaleEvent = std::function<void(QWidget* AControl, int M, int D, TScalingFlags& Flags)>;
// Called once after a scaling of a visible root.
using TAfterScaleEvent = std::function<void()>;

// A control with sizes of its own beyond geometry and font (a drop-down list width, the
// width of edit buttons, an item height) implements this to have them scaled with it.
class IScalableVx {
public:
    virtual ~IScalableVx() = default;
    virtual void ScaleOwnSizes(int M, int D) = 0;
};

class TScaleVx {
public:
    explicit TScaleVx(QWidget* AControl);
    ~TScaleVx();
    TScaleVx(const TScaleVx&) = delete;
    TScaleVx& operator=(const TScaleVx&) = delete;

    // Scales the root's tree from the DPI it is at now to ADPI.
    void Scale(int ADPI);
    // A temporary scaler for AControl with these excepted classes scales it from 96 to ADPI.
    static void ScaleControl(QWidget* AControl, int ADPI, const ClassArray& AExceptClass = {});

    // ADpi / 10 rounded (halves to even) times 10; 100 becomes 96.
    static int RoundDPI(int ADpi);
    // ADpi +/- 10, then RoundDPI.
    static void IncDPI(int& ADpi, bool Zvednout);

    int DPI() const { return FDPI; }
    int OldDPI() const { return FOldDPI; }
    bool Scaling() const { return FScaling; }
    QWidget* Control() const { return FControl; }

    const ClassArray& ExceptClass() const { return FExceptClass; }
    void SetExceptClass(const ClassArray& value) { FExceptClass = value; }
    const TBeforeChangeScaleEvent& BeforeChangeScaleEvent() const { return FBeforeChangeScaleEvent; }
    void SetBeforeChangeScaleEvent(TBeforeChangeScaleEvent e) { FBeforeChangeScaleEvent = std::move(e); }
    const TAfterScaleEvent& AfterScaleEvent() const { return FAfterScaleEvent; }
    void SetAfterScaleEvent(TAfterScaleEvent e) { FAfterScaleEvent = std::move(e); }

    // A value scaled from D to M (the platform's MulDiv); ERangeError when it does not fit.
    static int ScaledValue(int value, int M, int D);

private:
    void ScaleRoot(int oldDpi, int newDpi);
    void ScaleTree(QWidget* x, int M, int D);
    void ScaleOne(QWidget* c, int M, int D);
    bool IsExcepted(const QWidget* w) const;

    int FDPI = 96;
    int FOldDPI = 96;
    QWidget* FControl = nullptr;
    TBeforeChangeScaleEvent FBeforeChangeScaleEvent;
    TAfterScaleEvent FAfterScaleEvent;
    ClassArray FExceptClass;
    bool FScaling = false;
};

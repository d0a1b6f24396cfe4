#pragma once
// The customise dialog of a customisable tool bar: the bar's shown entries in order, the hidden
// buttons and a separator that can be added, and the steps that move, remove, add and reset
// them. Every step goes through the bar's customisation operations, so its events fire.

#include "uFormVx.h"

class QListWidget;
class QPushButton;
class TToolBarVx;
class TToolButtonVx;

class TfToolBarCustomizeVx : public TFormVx {
    Q_OBJECT

public:
    explicit TfToolBarCustomizeVx(TToolBarVx* ABar);

    QListWidget* lstAvailable = nullptr;
    QListWidget* lstCurrent = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void Fill(int currentRow);
    int SelectedEntry() const; // the bar's list index of the selected shown entry, -1 when none
    void AddClick();
    void RemoveClick();
    void MoveClick(int step);
    void ResetClick();

    TToolBarVx* FBar;
};

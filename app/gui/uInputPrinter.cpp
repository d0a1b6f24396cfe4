/*
 * Lets the user pick one of the system's printers in a modal dialog; SelectPrinter fills the box
 * from PrinterList(), runs the dialog and returns the position in that list, which the caller
 * turns back into a name.
 */
#include "uInputPrinter.h"

#include "SysUtilsVxGui.h"
#include "gui/GuardedCall.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfInputPrinter::TfInputPrinter(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fInputPrinter"));
    SetPosition(poScreenCenter);
    GroupBox1 = new QGroupBox(this);
    Label1 = new QLabel(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // With no free typing, the box's current index stands for a listed printer or, with nothing
    // selected, is -1.
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(260);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Label1);
    group->addWidget(ComboBox1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Zrušit"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setProperty("Cancel", true); // the Escape button
    GuardedConnect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    GuardedConnect(btnClose, &QPushButton::clicked, this, [this] { Cancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);

    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(buttons);
    InitComponents();
}

int SelectPrinter(const QString& LabelText, const QString& Caption)
{
    TfInputPrinter dlg;
    dlg.Label1->setText(LabelText);
    dlg.setWindowTitle(Caption);
    // Names and current index come from one call, so the preselected index belongs to the very
    // list shown.
    const PrinterListVx printers = PrinterList();
    dlg.ComboBox1->addItems(printers.names);
    dlg.ComboBox1->setCurrentIndex(printers.current);
    dlg.ShowModal();
    // With no printers in the box the index is -1 even after OK, so callers handle it just like a
    // cancel.
    return dlg.Res() ? dlg.ComboBox1->currentIndex() : -1;
}

#include "uAwbSezn.h"

#include "uAwbSpol.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfAwbSezn::TfAwbSezn(QWidget* AOwner)
    : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fAwbSezn"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetEscClose(false);

    LVersion = new QLabel(QStringLiteral("Version ") + ProgramVersionText(), this);
    LVersion->setObjectName(QStringLiteral("LVersion"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LVersion);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addStretch(1);
    main->addLayout(buttons);
    resize(800, 560);
    InitComponents();
}

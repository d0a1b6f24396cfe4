// A window that connects one lambda slot with a plain connect: the check names line 9 alone.
#include "gui/GuardedCall.h"

void Build(QWidget* form, QPushButton* ok, QPushButton* cancel, QAction* quit)
{
    GuardedConnect(ok, &QPushButton::clicked, form, [form] { Confirm(form); });
    // A member function slot guards its own body.
    QObject::connect(cancel, &QPushButton::clicked, form, &QWidget::close);
    QObject::connect(quit, &QAction::triggered, form, [form] { Quit(form); });
    // connect(quit, &QAction::triggered, form, [] { }) in a comment is no code.
}

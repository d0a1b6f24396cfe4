#include <QApplication>

// Temporary entry point until the start-up sequence lands.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    return 0;
}

// A small window for the accessibility-bus test: a frame titled argv[2], an address entry
// holding argv[3], a password entry and a button that holds the focus.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication::setApplicationName(QString::fromUtf8(argv[1]));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(argv[1]));
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[2]));
    auto* layout = new QVBoxLayout(&window);
    auto* address = new QLineEdit(QString::fromUtf8(argv[3]), &window);
    address->setAccessibleName(QStringLiteral("Address"));
    auto* password = new QLineEdit(QStringLiteral("not-to-be-read"), &window);
    password->setEchoMode(QLineEdit::Password);
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    layout->addWidget(address);
    layout->addWidget(password);
    layout->addWidget(button);
    window.show();
    button->setFocus();
    return app.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The floor that the program's start-up is measured against: the least a Qt
// Widgets program can do to put a window like our cover on the screen. One
// fixed-size tool window of the cover's size, with the screens' window flags,
// one label and one button, in the toolkit's default font.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr,
                   Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setObjectName(QStringLiteral("floorwindow"));
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(639, 487);

    auto *label = new QLabel(QStringLiteral("TEST"), &window);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(440, 232, 193, 41);
    auto *button = new QPushButton(QStringLiteral("&Avanti"), &window);
    button->setObjectName(QStringLiteral("button"));
    button->setGeometry(520, 384, 89, 41);

    window.show();
    return app.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the report is measured against: a Qt program that writes an
// empty A4 PDF, one blank page, with nothing of ours in it.
//   floor_pdf FILE
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char *argv[])
{
    // Offscreen, as the report is drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&writer))
        return 1;
    painter.end();
    return 0;
}

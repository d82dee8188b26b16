#include "install/InstallPictures.h"

#include "install/Installer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

void save(const QImage& image, const QString& path, const char* format)
{
    if (!image.save(path, format, 92)) throw InstallError("Cannot write the picture " + path);
}

}  // namespace

void InstallPictures::writeHelicopter(const QString& path)
{
    QImage image(150, 132, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Warning triangle: red border, white field.
    QPainterPath triangle;
    triangle.moveTo(75, 6);
    triangle.lineTo(144, 124);
    triangle.lineTo(6, 124);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(200, 16, 46), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(triangle);

    // Helicopter in black: body, tail boom, fin, skids and rotor.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(52, 72, 34, 22));               // cabin
    p.drawRect(QRectF(82, 79, 30, 6));                    // tail boom
    p.drawPolygon(QPolygonF({QPointF(108, 70), QPointF(115, 70), QPointF(114, 86), QPointF(108, 86)}));  // fin
    p.drawRect(QRectF(68, 64, 3, 9));                     // mast
    p.drawRoundedRect(QRectF(34, 60, 72, 4), 2, 2);       // rotor blades
    p.drawRect(QRectF(58, 93, 3, 7));                     // skid struts
    p.drawRect(QRectF(77, 93, 3, 7));
    p.drawRoundedRect(QRectF(50, 99, 40, 3), 1.5, 1.5);   // skid
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(56, 76, 12, 9));                 // window
    p.end();
    save(image, path, "JPG");
}

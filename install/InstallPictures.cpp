/*
 * Draws the installation's pictures with QPainter and writes each one only where no readable
 * picture already stands. writeHelicopter and writeReportPictures each hand a drawing function to
 * keepOrDraw, which calls it only when the file is missing or does not load, so a picture that
 * loads is never redrawn. The report pictures start from blankPicture, which sizes them in
 * millimetres at 300 dots per inch and stores that resolution in the image. letterhead adds the
 * crest and fits the council's name, signature draws one smooth pen stroke through fractional
 * points, and seal draws a star burst with text.
 */
#include "install/InstallPictures.h"

#include "data/InstallationFiles.h"
#include "data/InstallationSettings.h"
#include "install/InstallError.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>

void InstallPictures::keepOrDraw(const QString& path, const char* format, const std::function<QImage()>& draw,
                                 QTextStream& out)
{
    // Taken before writing, so the message at the end can tell a replaced file from a first write.
    const bool there = QFileInfo::exists(path);
    // Any file that decodes to a non-null image is kept, whatever its size or content, and draw is
    // never called.
    if (there && !QImageReader(path).read().isNull()) return;
    QSaveFile file(path);
    // The conditions short-circuit: draw runs only once the save file is open, and commit only
    // after the save succeeded. An uncommitted QSaveFile leaves the name untouched.
    if (!file.open(QIODevice::WriteOnly) || !draw().save(&file, format, 92) || !file.commit())
        throw InstallError(QString("Cannot write the picture %1: %2").arg(path, file.errorString()));
    if (there) out << "Replaced the picture " << path << ", which could not be read, with the installer's own\n";
}

namespace {

// The image is 128 by 113 pixels: 150 * 113 / 132 is about 128.4, truncated by int().
QImage helicopter()
{
    // Drawn on a grid of 150 by 132 and scaled to stand whole in the demo's
    // picture frame, 113 pixels high.
    constexpr double Scale = 113.0 / 132.0;
    QImage image(int(150 * Scale), 113, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on every coordinate is on the 150 by 132 grid. The apex (75, 6) lands at about
    // (64.2, 5.1) pixels.
    p.scale(Scale, Scale);

    // Warning triangle: red border, white field.
    QPainterPath triangle;
    triangle.moveTo(75, 6);
    triangle.lineTo(144, 124);
    triangle.lineTo(6, 124);
    triangle.closeSubpath();
    // The 12-unit pen is centred on the path. The 6-unit margins, for example (6, 124), keep its
    // outer half inside the grid: 124 + 6 = 130 < 132.
    p.setPen(QPen(QColor(200, 16, 46), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(triangle);

    // Helicopter in black: body, tail boom, fin, skids and rotor.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(52, 72, 34, 22));                                                               // cabin
    p.drawRect(QRectF(82, 79, 30, 6));                                                                   // tail boom
    p.drawPolygon(QPolygonF({QPointF(108, 70), QPointF(115, 70), QPointF(114, 86), QPointF(108, 86)}));  // fin
    p.drawRect(QRectF(68, 64, 3, 9));                                                                    // mast
    p.drawRoundedRect(QRectF(34, 60, 72, 4), 2, 2);                                                      // rotor blades
    p.drawRect(QRectF(58, 93, 3, 7));                                                                    // skid struts
    p.drawRect(QRectF(77, 93, 3, 7));
    p.drawRoundedRect(QRectF(50, 99, 40, 3), 1.5, 1.5);  // skid
    // The window is drawn after the cabin, so it shows white on top of it.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(56, 76, 12, 9));  // window
    p.end();
    return image;
}

constexpr double PicturesDpi = 300;
const QColor CouncilBlue(31, 58, 110);
const QColor CouncilGold(212, 160, 23);
const QColor Ink(24, 38, 96);
const QColor SealGreen(0, 128, 0);

QImage blankPicture(double widthMm, double heightMm, bool transparent)
{
    // At 300 dpi, 119.3 mm gives 119.3 / 25.4 * 300 ≈ 1409.1, rounded to 1409 pixels.
    const auto px = [](double mm) { return int(std::lround(mm / 25.4 * PicturesDpi)); };
    QImage image(px(widthMm), px(heightMm), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    // 300 dpi is 300 / 0.0254 ≈ 11811 dots per metre. It is stored so that a reader of the file
    // knows its printed size.
    image.setDotsPerMeterX(int(std::lround(PicturesDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(PicturesDpi / 0.0254)));
    return image;
}

// A shield: a gold chief with three wheels over a blue field crossed by a river.
void drawCrest(QPainter& p, const QRectF& box)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    QPainterPath shield;
    shield.moveTo(x, y);
    shield.lineTo(x + w, y);
    shield.lineTo(x + w, y + 0.55 * h);
    shield.cubicTo(x + w, y + 0.85 * h, x + 0.62 * w, y + 0.93 * h, x + 0.5 * w, y + h);
    shield.cubicTo(x + 0.38 * w, y + 0.93 * h, x, y + 0.85 * h, x, y + 0.55 * h);
    shield.closeSubpath();

    // The clip lives between save and restore, so the outline drawn afterwards is not clipped and
    // shows its full pen width.
    p.save();
    p.setClipPath(shield);
    p.fillRect(box, CouncilBlue);
    // The gold chief is the top 30 percent of the box, with the wheels centred halfway down it at
    // 0.15 h.
    p.fillRect(QRectF(x, y, w, 0.3 * h), CouncilGold);
    p.setPen(Qt::NoPen);
    p.setBrush(CouncilBlue);
    for (int i = 0; i < 3; ++i) {
        // Wheel centres fall at 0.22, 0.50 and 0.78 of the width: blue discs of radius 0.085 w
        // with gold hubs of 0.03 w.
        const QPointF centre(x + w * (0.22 + 0.28 * i), y + 0.15 * h);
        p.drawEllipse(centre, 0.085 * w, 0.085 * w);
        // The brush is switched for the hub and back each pass, so every wheel starts blue.
        p.setBrush(CouncilGold);
        p.drawEllipse(centre, 0.03 * w, 0.03 * w);
        p.setBrush(CouncilBlue);
    }
    QPainterPath river;
    // The river starts 0.05 w left of the shield. Four waves of 0.28 w end at 1.07 w, past both
    // edges, and the clip trims the ends.
    river.moveTo(x - 0.05 * w, y + 0.58 * h);
    for (int i = 0; i < 4; ++i) {
        const double x0 = x - 0.05 * w + i * 0.28 * w;
        river.cubicTo(x0 + 0.09 * w, y + 0.5 * h, x0 + 0.19 * w, y + 0.66 * h, x0 + 0.28 * w, y + 0.58 * h);
    }
    p.setPen(QPen(Qt::white, 0.07 * h, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    p.restore();
    p.setPen(QPen(QColor(20, 20, 20), 0.02 * h));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
}

// The largest pixel size at most `start` at which `text` fits in `width`.
QFont fittedFont(QFont font, const QString& text, double width, int start)
{
    // The size falls to 7 at the least. If the text does not fit even then, 7 is kept. With start
    // at 6 or below, the font is returned unchanged.
    for (int size = start; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}

QImage letterhead(double widthMm, double heightMm, const QString& councilName)
{
    QImage image = blankPicture(widthMm, heightMm, false);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double h = image.height();
    // The crest's box is 0.72 h wide and 0.9 h high, inset 0.04 h from the left. The text starts
    // 0.15 h right of it.
    const QRectF crest(0.04 * h, 0.05 * h, 0.72 * h, 0.9 * h);
    drawCrest(p, crest);

    // "Calvering" over "District Council", from the council's name.
    const QString first = councilName.section(' ', 0, 0);
    const QString rest = councilName.section(' ', 1);
    const double textLeft = crest.right() + 0.15 * h;
    const double textWidth = image.width() - textLeft - 0.05 * h;
    QFont serif("Liberation Serif");
    serif.setStyleHint(QFont::Serif);
    serif.setBold(true);
    p.setPen(CouncilBlue);
    // For a 30.2 mm letterhead, h is 357 pixels, so the search starts at int(0.42 * 357) = 149.
    const QFont big = fittedFont(serif, first, textWidth, int(0.42 * h));
    p.setFont(big);
    p.drawText(QPointF(textLeft, 0.47 * h), first);
    serif.setBold(false);
    const QFont small = fittedFont(serif, rest, textWidth, int(0.25 * h));
    p.setFont(small);
    p.drawText(QPointF(textLeft, 0.8 * h), rest);
    p.setPen(QPen(CouncilGold, 0.025 * h));
    // The gold rule lies at 0.57 h, between the baselines at 0.47 h and 0.8 h.
    p.drawLine(QPointF(textLeft, 0.57 * h), QPointF(textLeft + textWidth, 0.57 * h));
    p.end();
    return image;
}

// A hand-written flourish through points given as fractions of the picture.
QImage signature(double widthMm, double heightMm, const QList<QPointF>& points)
{
    QImage image = blankPicture(widthMm, heightMm, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = image.size();
    // Clamping makes at(-1) and at(size) repeat the end points, which gives the first and last
    // segments their end tangents.
    auto at = [&](int i) {
        const QPointF f = points.at(std::clamp(i, 0, int(points.size()) - 1));
        return QPointF(f.x() * size.width(), f.y() * size.height());
    };
    QPainterPath stroke(at(0));
    // Each pass adds the segment from point i to point i + 1. Eleven points give ten cubic
    // segments.
    for (int i = 0; i + 1 < points.size(); ++i) {  // Catmull-Rom through every point
        // Each control point is the current point moved by one sixth of the difference of its two
        // neighbours.
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6.0;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6.0;
        stroke.cubicTo(c1, c2, at(i + 1));
    }
    // The pen is 3.5 percent of the height: for 13.2 mm (156 pixels), about 5.5 pixels.
    p.setPen(QPen(Ink, 0.035 * size.height(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(stroke);
    p.end();
    return image;
}

QImage seal(double widthMm, double heightMm)
{
    QImage image = blankPicture(widthMm, heightMm, true);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    // Using 0.48 of the smaller side leaves a margin for the outline pen.
    const double outer = 0.48 * std::min(image.width(), image.height());
    QPolygonF burst;
    const int rays = 32;
    // There are 64 corners, 2 * rays, alternating between outer and 0.86 outer in steps of pi /
    // 32. The first corner points straight up.
    for (int i = 0; i < 2 * rays; ++i) {
        const double angle = M_PI * i / rays;
        const double r = i % 2 == 0 ? outer : 0.86 * outer;
        burst << centre + QPointF(r * std::sin(angle), -r * std::cos(angle));
    }
    p.setPen(QPen(SealGreen.darker(140), 0.02 * outer));
    p.setBrush(SealGreen);
    p.drawPolygon(burst);
    p.setPen(QPen(Qt::white, 0.035 * outer));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 0.7 * outer, 0.7 * outer);
    QFont font("Liberation Sans");
    font.setBold(true);
    p.setPen(Qt::white);
    font.setPixelSize(int(0.3 * outer));
    p.setFont(font);
    // Each text box spans 2 * outer and is centred on the seal: PASS in the middle band, the two
    // words above and below it.
    p.drawText(QRectF(centre.x() - outer, centre.y() - 0.2 * outer, 2 * outer, 0.4 * outer), Qt::AlignCenter, "PASS");
    font.setPixelSize(int(0.12 * outer));
    p.setFont(font);
    p.drawText(QRectF(centre.x() - outer, centre.y() - 0.5 * outer, 2 * outer, 0.25 * outer), Qt::AlignCenter,
               "CALVERING");
    p.drawText(QRectF(centre.x() - outer, centre.y() + 0.25 * outer, 2 * outer, 0.25 * outer), Qt::AlignCenter,
               "LICENSING");
    p.end();
    return image;
}

}  // namespace

// Written as JPG, which matches the opaque RGB32 image that helicopter draws.
void InstallPictures::writeHelicopter(const QString& path, QTextStream& out) { keepOrDraw(path, "JPG", helicopter, out); }

void InstallPictures::writeReportPictures(const QString& dataFolder, QTextStream& out)
{
    const QDir folder(dataFolder);
    // The name comes from InstallationSettings::defaults(), not from a settings file in the
    // folder.
    const QString council = InstallationSettings::defaults().councilName;
    // The drawing lambdas capture council by reference. They run only inside keepOrDraw, while
    // this function is still on the stack.
    const auto png = [&](const QString& file, const std::function<QImage()>& draw) {
        keepOrDraw(folder.filePath(file), "PNG", draw, out);
    };
    // The letterhead is drawn at two printed sizes. Each fits the name to its own width.
    png(InstallationFiles::Letterhead, [&] { return letterhead(119.3, 30.2, council); });
    png(InstallationFiles::SmallLetterhead, [&] { return letterhead(69.8, 21.2, council); });
    png(InstallationFiles::IssuingOfficerSignature, [] {
        // The last two points turn back leftwards below the others, closing the flourish with an
        // underline stroke.
        return signature(19.3, 13.2,
                         {{0.06, 0.62},
                          {0.18, 0.22},
                          {0.24, 0.7},
                          {0.36, 0.4},
                          {0.46, 0.66},
                          {0.58, 0.3},
                          {0.66, 0.64},
                          {0.8, 0.46},
                          {0.94, 0.58},
                          {0.5, 0.84},
                          {0.1, 0.8}});
    });
    png(InstallationFiles::LicensingOfficerSignature, [] {
        return signature(28.8, 13.2,
                         {{0.04, 0.7},
                          {0.1, 0.2},
                          {0.16, 0.72},
                          {0.22, 0.3},
                          {0.3, 0.68},
                          {0.4, 0.45},
                          {0.5, 0.62},
                          {0.6, 0.38},
                          {0.68, 0.6},
                          {0.78, 0.42},
                          {0.9, 0.56},
                          {0.97, 0.3},
                          {0.6, 0.85},
                          {0.2, 0.82}});
    });
    png(InstallationFiles::Seal, [] { return seal(27.0, 26.2); });
}

/*
 * Draws the sample road signs on a 200 by 200 pixel canvas from a few shared shapes, each sign
 * being a function that paints onto the QPainter it is given. A static table pairs each sign's key
 * with its drawing function and a plain description. The public functions search that table by
 * key, so names() gives the keys in table order, and an unknown key makes description and draw
 * throw std::out_of_range. draw makes a fresh white, antialiased image on every call.
 */
#include "install/SignPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <stdexcept>

namespace {

// Side of every picture in pixels; all coordinates below are in this 200 by 200 space.
constexpr int Size = 200;
const QColor Red(200, 16, 46);
const QColor Blue(0, 94, 184);
const QColor Amber(255, 176, 0);
const QColor Green(0, 150, 64);

// The 180-pixel square centred on the canvas, leaving a 10-pixel margin, that the round signs
// fill.
const QRectF Whole(10, 10, 180, 180);
const QPointF Centre(100, 100);

// ---- shapes every sign is built from -------------------------------------------

void disc(QPainter& p, const QColor& fill, const QColor& border = Qt::transparent, qreal borderWidth = 0)
{
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // A pen is stroked half inside and half outside the outline, so the ellipse shrinks by half
    // the border: with a border of 22 it spans 21 to 179 and its stroke still reaches 10 to 190,
    // the edge of Whole.
    const qreal inset = borderWidth / 2;
    p.drawEllipse(Whole.adjusted(inset, inset, -inset, -inset));
}

// Prohibition: a red ring on white.
void redRing(QPainter& p) { disc(p, Qt::white, Red, 22); }

// The red bar across a prohibition sign, top left to bottom right.
void slash(QPainter& p)
{
    // Flat caps end the bar exactly at 42 and 158 instead of running on half a pen width past
    // them.
    p.setPen(QPen(Red, 16, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(42, 42), QPointF(158, 158));
}

// Warning: a red-bordered white triangle, point up, with room for a symbol.
void warningTriangle(QPainter& p)
{
    QPainterPath t;
    t.moveTo(100, 16);
    t.lineTo(188, 176);
    t.lineTo(12, 176);
    t.closeSubpath();
    // Round joins and caps give the triangle's three corners rounded outer edges.
    p.setPen(QPen(Red, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(t);
}

// A straight arrow with a filled head at `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 14)
{
    const QLineF line(from, to);
    // along is the unit vector from from to to, and across is perpendicular to it; the head is a
    // triangle 2.2 widths long and 2.4 widths wide, e.g. 44 by 48 pixels for width 20.
    const QPointF along = (to - from) / line.length();
    const QPointF across(-along.y(), along.x());
    const QPointF headBase = to - along * (width * 2.2);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, headBase + along);  // into the head, so no gap shows
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({to, headBase + across * (width * 1.2), headBase - across * (width * 1.2)}));
}

void text(QPainter& p, const QRectF& box, const QString& words, int pixelSize, const QColor& colour, bool bold = true)
{
    QFont f("Liberation Sans");
    // A pixel size rather than a point size keeps the text the same size on the fixed canvas.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    // Centred both ways in box; a \n in words gives two centred lines, as in GIVE WAY.
    p.drawText(box, Qt::AlignCenter, words);
}

// ---- the signs ------------------------------------------------------------------

void noEntry(QPainter& p)
{
    disc(p, Red);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bar is 124 by 28 and centred on the canvas: x from 38 to 162, y from 86 to 114.
    p.drawRect(QRectF(38, 86, 124, 28));
}

void stop(QPainter& p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // Eight corners on a circle of radius 90; starting at 22.5 degrees and stepping by 45 puts
        // an edge, not a corner, straight above, below and to each side, so the octagon stands on
        // a flat side.
        QLineF ray(Centre, Centre + QPointF(90, 0));
        ray.setAngle(22.5 + 45 * i);
        octagon << ray.p2();
    }
    p.setPen(QPen(Qt::white, 6));
    p.setBrush(Red);
    p.drawPolygon(octagon);
    text(p, Whole, "STOP", 52, Qt::white);
}

void giveWay(QPainter& p)
{
    QPainterPath t;
    // Points down: the base runs along the top at y 24 and the tip is at 100,184.
    t.moveTo(12, 24);
    t.lineTo(188, 24);
    t.lineTo(100, 184);
    t.closeSubpath();
    p.setPen(QPen(Red, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(t);
    text(p, QRectF(40, 40, 120, 70), "GIVE\nWAY", 26, Qt::black);
}

void speedLimit30(QPainter& p)
{
    redRing(p);
    text(p, Whole, "30", 80, Qt::black);
}

void nationalSpeedLimit(QPainter& p)
{
    disc(p, Qt::white, Qt::black, 3);
    p.save();
    // The clip cuts the 30-pixel band off at the circle's outline; save and restore remove the
    // clip again so later drawing is not cut.
    p.setClipRegion(QRegion(Whole.toRect(), QRegion::Ellipse));
    p.setPen(QPen(Qt::black, 30, Qt::SolidLine, Qt::FlatCap));
    // From top right to bottom left, as the description says.
    p.drawLine(QPointF(170, 30), QPointF(30, 170));
    p.restore();
}

void noRightTurn(QPainter& p)
{
    redRing(p);
    p.setPen(QPen(Qt::black, 14, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(80, 160);
    // The stem rises from 160 to 90 and then turns right; the arrow starts at x 110, inside that
    // turn, so the two overlap and join.
    path.lineTo(80, 90);
    path.lineTo(120, 90);
    p.drawPath(path);
    arrow(p, QPointF(110, 90), QPointF(150, 90), Qt::black);
    // Drawn last, so the bar lies over the arrow.
    slash(p);
}

void noUTurn(QPainter& p)
{
    redRing(p);
    p.setPen(QPen(Qt::black, 14, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(125, 155);
    path.lineTo(125, 85);
    // The arc starts at angle 0, the right edge of the 50-pixel box at 125,85 where the stem ends,
    // and sweeps 180 degrees counter-clockwise over the top to 75,85.
    path.arcTo(QRectF(75, 60, 50, 50), 0, 180);
    path.lineTo(75, 110);
    p.drawPath(path);
    // The head at 75,145 points down, on the leg that comes back down.
    arrow(p, QPointF(75, 105), QPointF(75, 145), Qt::black);
    slash(p);
}

void aheadOnly(QPainter& p)
{
    disc(p, Blue);
    arrow(p, QPointF(100, 165), QPointF(100, 40), Qt::white, 20);
}

void keepLeft(QPainter& p)
{
    disc(p, Blue);
    arrow(p, QPointF(140, 55), QPointF(55, 140), Qt::white, 20);
}

void crossroads(QPainter& p)
{
    warningTriangle(p);
    p.setPen(QPen(Qt::black, 12, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(100, 62), QPointF(100, 160));
    p.drawLine(QPointF(62, 118), QPointF(138, 118));
}

void tJunction(QPainter& p)
{
    warningTriangle(p);
    p.setPen(QPen(Qt::black, 12, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(100, 160), QPointF(100, 92));
    p.drawLine(QPointF(60, 92), QPointF(140, 92));
}

void trafficSignals(QPainter& p)
{
    warningTriangle(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The box spans y 66 to 162; the three lamps of radius 11 sit 32 apart at y 82, 114 and 146,
    // red at the top.
    p.drawRoundedRect(QRectF(84, 66, 32, 96), 6, 6);
    const QColor lamps[] = {Red, Amber, Green};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        p.drawEllipse(QPointF(100, 82 + 32 * i), 11, 11);
    }
}

void noStopping(QPainter& p)
{
    disc(p, Blue, Red, 22);
    p.setPen(QPen(Red, 16, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(42, 42), QPointF(158, 158));
    // The same diagonal as slash plus its mirror, forming a cross.
    p.drawLine(QPointF(158, 42), QPointF(42, 158));
}

void noWaiting(QPainter& p)
{
    disc(p, Blue, Red, 22);
    slash(p);
}

void oneWay(QPainter& p)
{
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Blue);
    // A 176 by 88 rectangle, twice as wide as it is tall, centred vertically on the canvas.
    p.drawRect(QRectF(12, 56, 176, 88));
    arrow(p, QPointF(30, 100), QPointF(172, 100), Qt::white, 20);
}

void parking(QPainter& p)
{
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(22, 22, 156, 156), 10, 10);
    text(p, Whole, "P", 120, Qt::white);
}

void twoWayTraffic(QPainter& p)
{
    warningTriangle(p);
    arrow(p, QPointF(84, 160), QPointF(84, 78), Qt::black, 10);
    arrow(p, QPointF(116, 78), QPointF(116, 160), Qt::black, 10);
}

void roadNarrows(QPainter& p)
{
    warningTriangle(p);
    p.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(72, 162), QPointF(72, 132), QPointF(88, 108), QPointF(88, 74)}));
    p.drawPolyline(QPolygonF({QPointF(128, 162), QPointF(128, 132), QPointF(112, 108), QPointF(112, 74)}));
}

void weightLimit(QPainter& p)
{
    redRing(p);
    text(p, Whole, "7.5T", 54, Qt::black);
}

void minimumSpeed(QPainter& p)
{
    disc(p, Blue);
    text(p, Whole, "30", 80, Qt::white);
}

// One entry of the sign table; name is the key that names(), description() and draw() match
// against.
struct Sign {
    const char* name;
    std::function<void(QPainter&)> draw;
    // What the sign shows, for an applicant who cannot see it; never its meaning.
    const char* description;
};

const QList<Sign>& signs()
{
    // Built once, on first use; the order here is the order in which names() returns the keys.
    static const QList<Sign> all{
        {"no_entry", noEntry, "A red circle with a white horizontal bar across its middle."},
        {"stop", stop, "A red octagon with a white border and the word STOP in white."},
        {"give_way", giveWay,
         "A white triangle pointing downwards with a red border and the words GIVE WAY in black."},
        {"speed_30", speedLimit30, "A white circle with a red border and the number 30 in black."},
        {"national_limit", nationalSpeedLimit,
         "A white circle with a thin black border crossed by a broad black diagonal band from top right to "
         "bottom left."},
        {"no_right_turn", noRightTurn,
         "A white circle with a red border; inside, a black arrow going up and bending to the right, crossed by a "
         "red diagonal bar."},
        {"no_u_turn", noUTurn,
         "A white circle with a red border; inside, a black arrow going up, curving over and coming back down, "
         "crossed by a red diagonal bar."},
        {"ahead_only", aheadOnly, "A blue circle with a white arrow pointing straight up."},
        {"keep_left", keepLeft, "A blue circle with a white arrow pointing down and to the left."},
        {"crossroads", crossroads,
         "A white triangle pointing upwards with a red border; inside, a black upright line crossed by a shorter "
         "horizontal line."},
        {"t_junction", tJunction,
         "A white triangle pointing upwards with a red border; inside, a black upright line with a horizontal line "
         "across its top, like the letter T."},
        {"traffic_signals", trafficSignals,
         "A white triangle pointing upwards with a red border; inside, a black upright box with three lamps: red at "
         "the top, amber in the middle and green at the bottom."},
        {"no_stopping", noStopping, "A blue circle with a red border and a red cross from corner to corner."},
        {"no_waiting", noWaiting,
         "A blue circle with a red border and one red diagonal bar from top left to bottom right."},
        {"one_way", oneWay, "A blue rectangle, wider than it is tall, with a white arrow pointing to the right."},
        {"parking", parking, "A blue square with rounded corners and a large white letter P."},
        {"two_way", twoWayTraffic,
         "A white triangle pointing upwards with a red border; inside, two black arrows side by side, the left one "
         "pointing up and the right one pointing down."},
        {"road_narrows", roadNarrows,
         "A white triangle pointing upwards with a red border; inside, two black upright lines that bend towards "
         "each other halfway up."},
        {"weight_limit", weightLimit, "A white circle with a red border and the text 7.5T in black."},
        {"minimum_speed", minimumSpeed, "A blue circle with the number 30 in white."},
    };
    return all;
}

}  // namespace

QStringList SignPictures::names()
{
    QStringList out;
    for (const Sign& s : signs()) out << s.name;
    return out;
}

QString SignPictures::description(const QString& name)
{
    // A linear search by key; the stored text is read as UTF-8.
    for (const Sign& s : signs())
        if (name == s.name) return QString::fromUtf8(s.description);
    throw std::out_of_range("no sign " + name.toStdString());
}

QImage SignPictures::draw(const QString& name)
{
    for (const Sign& s : signs()) {
        if (name != s.name) continue;
        // RGB32 has no alpha and a new QImage's pixels are not set, so it is filled white first;
        // the margins outside a sign's shape show that white.
        QImage image(Size, Size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        s.draw(p);
        // Painting is ended before the image is returned, so every stroke is in it.
        p.end();
        return image;
    }
    throw std::out_of_range("no sign picture named " + name.toStdString());
}

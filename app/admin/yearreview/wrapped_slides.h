#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class L;

// The slides of one year's review, built from the server's statistics in a
// fixed order; a slide whose figures are missing is left out.
struct WrappedSlide
{
    enum class Visual { None, Figures, Posters, Bars, Months };

    // A figure with its label (what was watched).
    struct Figure
    {
        QString figure;
        QString label;
    };
    // One of the first five top titles.
    struct Poster
    {
        QString poster;
        QString title; // "<rank>. <title>"
        QString hours; // "<h> h"
    };
    // One of the first five bars; `fraction` is its hours against the
    // largest of the whole list (0 when that is not above 0).
    struct Bar
    {
        QString label;
        double fraction = 0;
        QString hours;
    };

    QString kicker;
    std::optional<QString> big;
    std::optional<QString> sub;
    Visual visual = Visual::None;
    QList<Figure> figures;
    QList<Poster> posters;
    QList<Bar> bars;
    // Twelve bar heights as fractions of the largest month, their labels,
    // and the index of the highlighted month.
    QList<double> months;
    QStringList monthLabels;
    int highlighted = -1;

    QVariantMap toVariant() const;
};

namespace wrapped {

// The largest figure a slide shows: hours and counts past it (or below 0,
// or not a number) are held to the range, so a hostile answer never
// spreads hundreds of digits across a slide.
constexpr double maxFigure = 999999999;
// A figure held to 0 … maxFigure (0 for NaN).
double held(double value);
// An hours figure: one decimal below 10 ("0.0", "9.4", "10.0" for 9.96),
// else the nearest whole number ("10" for 10.4).
QString hoursText(double hours);
// A number as the server wrote it, held to the figures' range and rounded
// to two decimals: a whole number written out without decimals or an
// exponent ("100000", "0" for 1e-300), else its shortest decimal form
// ("2.5").
QString figureText(double value);
// The long name of a month (1 to 12) in the language of `l`.
QString monthName(const L &l, int month);
// Its first three characters as the user sees them (grapheme clusters).
QString monthLabel(const L &l, int month);

// The slides of `stats` for `year`, in the language of `l`. Throws
// MalformedAnswer when a value has the wrong type.
QList<WrappedSlide> slides(const L &l, int year, const QJsonObject &stats);

} // namespace wrapped

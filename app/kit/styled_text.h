#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One run of a line of server text with its emphasis.
struct StyledSpan
{
    enum class Style { Plain, Bold, Code };
    QString text;
    Style style = Style::Plain;

    bool operator==(const StyledSpan &) const = default;
};

// How code runs look: their font family, pixel size and colour.
struct CodeLook
{
    QString family;
    int pixelSize = 14;
    QColor color;
};

// Joins spans into rich text for a Text item (Text.RichText). Every span's
// text is escaped first and blanks are kept as typed, so server text that
// looks like markup ("<img src=…>", "&amp;") shows as typed and never loads
// anything; only the spans' own emphasis becomes markup.
QString styledText(const QList<StyledSpan> &spans, const CodeLook &code);

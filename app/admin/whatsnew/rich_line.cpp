/*
 * Turns a change line's inline mark-up into rich text: richLineSpans() cuts the line into styled
 * spans, and styled() hands these to styledText() with the font and colour for code.
 */
#include "admin/whatsnew/rich_line.h"

#include "core/nav/qml_singleton.h"
#include "core/style/theme_text.h"

#include <QRegularExpression>

QList<StyledSpan> richLineSpans(const QString &line)
{
    // Static, so the pattern is compiled once and not for each line. "a **b** `c`" gives plain "a
    // ", bold "b", plain " " and code "c".
    static const QRegularExpression markup(QStringLiteral("\\*\\*(.+?)\\*\\*|`([^`]+)`"));
    QList<StyledSpan> spans;
    qsizetype from = 0;
    auto matches = markup.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > from)
            spans.append({line.mid(from, match.capturedStart() - from), StyledSpan::Style::Plain});
        // Group 1 starts at -1 when the backtick alternative matched.
        if (match.capturedStart(1) >= 0)
            spans.append({match.captured(1), StyledSpan::Style::Bold});
        else
            spans.append({match.captured(2), StyledSpan::Style::Code});
        from = match.capturedEnd();
    }
    if (from < line.size())
        spans.append({line.mid(from), StyledSpan::Style::Plain});
    return spans;
}

RichLineText &RichLineText::instance()
{
    static RichLineText text;
    return text;
}

RichLineText *RichLineText::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QString RichLineText::styled(const QString &line, const QColor &codeColor) const
{
    return styledText(richLineSpans(line), {ThemeText::monoFamily(), 14, codeColor});
}

/*
 * Builds one HTML string by wrapping each span's escaped text in the markup of its style, all
 * inside one outer span that keeps blanks.
 */
#include "kit/styled_text.h"

QString styledText(const QList<StyledSpan> &spans, const CodeLook &code)
{
    QString joined = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const StyledSpan &span : spans) {
        const QString text = span.text.toHtmlEscaped();
        switch (span.style) {
        case StyledSpan::Style::Plain:
            joined += text;
            break;
        case StyledSpan::Style::Bold:
            joined += QStringLiteral("<span style=\"font-weight:700\">") + text + QStringLiteral("</span>");
            break;
        case StyledSpan::Style::Code:
            // The look is filled in before the text is appended, so a "%1" inside the text stays
            // as typed and is not taken for a marker.
            joined += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3\">")
                          .arg(code.family.toHtmlEscaped())
                          .arg(code.pixelSize)
                          .arg(code.color.name())
                      + text + QStringLiteral("</span>");
            break;
        }
    }
    return joined + QStringLiteral("</span>");
}

/*
 * Holds a list of options and a current value, derives the current label and hint from them, and
 * runs the dialog that offers another pick. Both setOptions overloads keep two forms of one list
 * in step: the maps QML reads back and the typed options used for lookups. indexOf decides which
 * option counts as current, for the label, the hint and the dialog's mark alike. open starts pick,
 * which awaits ask and emits picked; m_value changes only through setValue.
 */
#include "settings/choice_picker.h"

#include "core/nav/dialog_service.h"

ChoiceOption ChoiceOption::fromVariant(const QVariant &option)
{
    const QVariantMap map = option.toMap();
    return {map.value(QStringLiteral("value")), map.value(QStringLiteral("label")).toString(),
            map.value(QStringLiteral("hint")).toString()};
}

ChoicePicker::ChoicePicker(QObject *parent) : PageState(parent) {}

void ChoicePicker::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void ChoicePicker::setOptions(const QVariantList &options)
{
    QList<ChoiceOption> read;
    for (const QVariant &option : options)
        read.append(ChoiceOption::fromVariant(option));
    // Both forms are replaced before changed goes out, so a listener never reads new maps beside
    // old options.
    m_list = options;
    m_options = std::move(read);
    Q_EMIT changed();
}

void ChoicePicker::setOptions(QList<ChoiceOption> options)
{
    m_list.clear();
    // The maps are built first because the move below may leave the parameter empty.
    for (const ChoiceOption &option : options) {
        m_list.append(QVariantMap{{QStringLiteral("value"), option.value},
                                  {QStringLiteral("label"), option.label},
                                  {QStringLiteral("hint"), option.hint}});
    }
    m_options = std::move(options);
    Q_EMIT changed();
}

void ChoicePicker::setValue(const QVariant &value)
{
    // Between numbers, == ignores the type: an int 1 equals a double 1.0. Comparing the types too
    // makes such a switch count as a change.
    if (m_value.isValid() == value.isValid() && m_value.metaType() == value.metaType() && m_value == value)
        return;
    m_value = value;
    Q_EMIT changed();
}

int ChoicePicker::indexOf(const QList<ChoiceOption> &options, const QVariant &value)
{
    // An undefined value is no option's, a null value only a null option's.
    if (!value.isValid())
        return -1;
    const bool null = value.isNull();
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QVariant &option = options.at(i).value;
        if (!option.isValid())
            continue;
        // Nulls are settled before ==: a null value takes the first null option, and a null never
        // matches a real value.
        if (null || option.isNull()) {
            if (null && option.isNull())
                return int(i);
            continue;
        }
        // The first match wins when options repeat a value.
        if (option == value)
            return int(i);
    }
    return -1;
}

QString ChoicePicker::currentLabel() const
{
    const int index = indexOf(m_options, m_value);
    return index < 0 ? QString() : m_options.at(index).label;
}

QString ChoicePicker::currentHint() const
{
    const int index = indexOf(m_options, m_value);
    return index < 0 ? QString() : m_options.at(index).hint;
}

// The parameters are taken by value because the coroutine still reads options after the dialog
// closes, when the caller's objects may be gone.
QCoro::Task<std::optional<QVariant>> ChoicePicker::ask(QString title, QList<ChoiceOption> options, QVariant current)
{
    const int marked = indexOf(options, current);
    QStringList labels;
    QStringList icons;
    QStringList hints;
    for (qsizetype i = 0; i < options.size(); ++i) {
        labels.append(options.at(i).label);
        icons.append(i == marked ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"));
        hints.append(options.at(i).hint);
    }
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(title, labels, icons, hints, marked);
    if (!chosen)
        co_return std::nullopt;
    // The answer is an index into the labels, which were filled in the order of options, so it
    // fits this list directly.
    co_return options.at(*chosen).value;
}

void ChoicePicker::open()
{
    launch(pick());
}

QCoro::Task<void> ChoicePicker::pick()
{
    // Taken before the wait, since this object may be destroyed while the dialog is open; it is
    // tested before anything here is touched again.
    const Guard standing = this->standing();
    const std::optional<QVariant> chosen = co_await ask(m_title, m_options, m_value);
    if (!standing || !chosen)
        co_return;
    Q_EMIT picked(*chosen);
}

#pragma once

#include "core/nav/page_state.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One option of a settings choice: its value (any value, null too), its
// label and an explanatory hint (empty for none).
struct ChoiceOption
{
    QVariant value;
    QString label;
    QString hint;

    // From QML: a map with "value", "label" and optionally "hint".
    static ChoiceOption fromVariant(const QVariant &option);
};

// The logic of a settings choice (the Choice row and its dialog): the
// label and hint of the current value, and the dialog that picks an
// option. The options keep their order; a current value outside them has
// the empty label and no hint, and its dialog marks and focuses nothing.
//
// Picking an option emits picked with its value, also when it is the
// current one; a dismissed dialog emits nothing. The row does not change
// its value itself: the caller stores the pick and hands the stored value
// back.
class ChoicePicker : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The dialog's title.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // A list of maps {value, label, hint}.
    Q_PROPERTY(QVariantList options READ optionList WRITE setOptions NOTIFY changed)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    Q_PROPERTY(QString currentHint READ currentHint NOTIFY changed)

public:
    explicit ChoicePicker(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QVariantList optionList() const { return m_list; }
    void setOptions(const QVariantList &options);
    const QList<ChoiceOption> &options() const { return m_options; }
    void setOptions(QList<ChoiceOption> options);
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    QString currentLabel() const;
    QString currentHint() const;

    // The position of `value` among `options`, or -1.
    static int indexOf(const QList<ChoiceOption> &options, const QVariant &value);
    // Shows the choice's dialog: every option in order with a radio mark
    // (the current one filled and focused) and its hint. The picked
    // option's value (a null value is an answer), or none when dismissed.
    static QCoro::Task<std::optional<QVariant>> ask(QString title, QList<ChoiceOption> options, QVariant current);

    // Opens the dialog; a pick emits picked while this object stands.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void changed();
    void picked(const QVariant &value);

private:
    QCoro::Task<void> pick();

    QString m_title;
    QVariantList m_list;
    QList<ChoiceOption> m_options;
    QVariant m_value;
};

#pragma once

#include "livetv/guide/guide_rows.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The tiles of one programme row of the guide: only the blocks that lie in
// the part of the row in view (`viewLeft` to `viewRight`, in the row's
// pixels) and `margin` on either side, in the row's block order, so a row
// of thousands of broadcasts makes a few dozen tiles. As the view scrolls,
// tiles that come near are added and those far behind are let go; the
// others stay. The made part is moved only once the view comes within half
// the margin of its edge, or leaves more than one and a half margins
// beyond it.
//
// Roles: block (GuideRows::block) and place (the block's place among the
// row's blocks: 0 is the leftmost).
class GuideRowTiles : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GuideRows *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(double viewLeft READ viewLeft WRITE setViewLeft NOTIFY viewChanged)
    Q_PROPERTY(double viewRight READ viewRight WRITE setViewRight NOTIFY viewChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { BlockRole = Qt::UserRole + 1, PlaceRole };

    // The width made beyond the view on either side: an hour.
    static constexpr double margin = 300;

    explicit GuideRowTiles(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    GuideRows *rows() const { return m_rows; }
    void setRows(GuideRows *rows);
    int row() const { return m_row; }
    void setRow(int row);
    double viewLeft() const { return m_viewLeft; }
    void setViewLeft(double left);
    double viewRight() const { return m_viewRight; }
    void setViewRight(double right);
    int count() const { return int(m_shown.size()); }
    // The places of the blocks made, left to right.
    const QList<int> &shown() const { return m_shown; }

Q_SIGNALS:
    void rowsChanged();
    void rowChanged();
    void viewChanged();
    void countChanged();

private:
    // Moves the made part when the view came near its edge (or `always`)
    // and adds and removes the tiles that changed.
    void update(bool always);
    void reset();
    void redraw(int first, int last);

    QPointer<GuideRows> m_rows;
    QList<QMetaObject::Connection> m_connections;
    int m_row = -1;
    double m_viewLeft = 0;
    double m_viewRight = 0;
    // The part of the row whose blocks are made; empty before the first
    // update.
    double m_madeLeft = 0;
    double m_madeRight = -1;
    QList<int> m_shown;
};

#pragma once

#include <QColor>
#include <QMap>
#include <QSqlQueryModel>
#include <QString>

/**
 * A query model that colours whole rows by the text of one key column, shows cells that hold
 * more than one line as tool tips, and shows dates and times in the list formats
 * (KVDisplayDates).
 *
 * The owner sets the key column and the colour of each key text after construction, e.g.
 * key column 3 and "0" -> dark red for every row whose fourth column reads "0".
 */
class KVQRowBkclrSqlQueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit KVQRowBkclrSqlQueryModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /** A title the section shows already changes nothing: lists set their titles after every
     *  query, and each change makes a header that sizes its sections to their contents measure
     *  every row of the column again. */
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    int m_nKeyColumn = 0;
    QMap<QString, QColor> m_mapColors;
};

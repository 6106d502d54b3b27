#pragma once

#include <QString>
#include <QStringList>

/**
 * The writes of the style screens: styles with their colours and work steps, and the work types
 * the steps are made of. A delete whose check ran before the caller's question locks the row and
 * checks again in its transaction. Database errors are shown through the database layer's error
 * box unless said otherwise; refusals come back as results for the caller to explain. Nothing
 * here emits a signal.
 */
namespace KVSofaStyles {

enum class Result {
    Done, ///< stored and committed
    InUse, ///< refused: something names the row (checked again under its lock); nothing written
    Named, ///< refused: the empty style was named meanwhile; nothing written
    Failed ///< a statement failed; nothing written
};

/** A new style without a name (the one a user fills in next) with its detail text and the given
 *  colours, together or not at all. Its id, 0 when it could not be stored (error shown). */
int addEmptyStyle(const QString &detail, const QStringList &colors);

/** Deletes a style that never got a name, with its colours and work steps. */
Result purgeEmptyStyle(int styleId);

/** Marks a style as no more used, or used again. */
bool setStyleDisabled(int styleId, bool disabled);

/** The form of one style; money in fen. */
struct Style {
    int id = 0;
    QString name;
    int width = 0;
    int deepth = 0;
    qint64 onePriceFen = 0;
    QString remark;
    QString detail;
    QString structureInfo;
};

/** Stores the form; the pinyin letters follow the name. Failed shows nothing: the usual cause is
 *  a name another style has, which the caller explains. */
Result saveStyle(const Style &style);

bool addColor(int styleId, const QString &color);
/** Deletes a colour no order uses. */
Result deleteColor(int colorId);

/** A work step of the style; the price in fen. */
bool addWork(int styleId, int workTypeId, int priceFen, const QString &remark);
bool deleteWork(int stepId);

/** Adds a work type. Failed shows nothing: the usual cause is a name taken, which the caller explains. */
Result addWorkType(const QString &name);
/** Deletes a work type that is no system type and that nothing names. */
Result deleteWorkType(int workTypeId);

} // namespace KVSofaStyles

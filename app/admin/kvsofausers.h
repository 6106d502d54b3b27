#pragma once

#include <QSqlError>
#include <QString>

/**
 * The writes on the program's users (t_user) and their permissions (t_userpower). Passwords
 * arrive here as their MD5 digests. Every write that acts on a user the dialog showed locks the
 * user's row first and checks again, under that lock, that the row is still the one the dialog
 * showed (its login name and display name): a user renamed or deleted meanwhile on another
 * workstation is not touched. Nothing here shows a message box or writes the operation log.
 */
namespace KVSofaUsers {

enum Result {
    Done,
    Changed, ///< the user is gone or no longer as shown (or the permission already as wanted)
    NameTaken, ///< another user has the login name
    WrongPassword, ///< the old password does not match (any more)
    Protected, ///< "admin" keeps its login name and every permission
    DatabaseError ///< a statement failed: nothing written (see error; invalid when shown already)
};

/** The built-in administrator. */
QString adminLogin();

/**
 * Adds a user holding no permission: login "1001" with `firstName`, and while that login is taken
 * "100" followed by 2, 3, ... with `namePrefix` followed by the same number. Another failure ends
 * the tries. The login and display name used land in login and name.
 */
Result addUser(const QString& firstName, const QString& namePrefix, const QString& passwordDigest,
    QString& login, QString& name, QSqlError* error = nullptr);

/** Deletes the user with its permission rows. */
Result deleteUser(const QString& login, const QString& shownName, QSqlError* error = nullptr);

/**
 * Stores a new display name and, when it differs, a new login name; the permission rows move
 * with the login name (leftover rows of the new name go first, unless the server holds both
 * names for one, when they differ only in case or trailing blanks).
 */
Result saveUser(const QString& oldLogin, const QString& shownName, const QString& newLogin,
    const QString& newName, QSqlError* error = nullptr);

/** Sets the user's password digest (a reset to the default password). */
Result resetPassword(const QString& login, const QString& shownName, const QString& passwordDigest,
    QSqlError* error = nullptr);

/** Replaces the password of the user when the old one still matches. */
Result changePassword(
    const QString& login, const QString& oldDigest, const QString& newDigest, QSqlError* error = nullptr);

/**
 * Grants (held false) or revokes (held true) a permission and stores the user's new permission
 * digest, in one transaction: two workstations changing one user's permissions at the same time
 * cannot leave a digest that the login check refuses. Changed when the permission is no longer
 * as the dialog showed it.
 */
Result togglePower(const QString& login, const QString& powerId, bool held, QSqlError* error = nullptr);

/** Stores the user's permission digest (DatabaseError with an invalid error when the database
 *  layer could not compute it and showed why). */
Result storePowerHash(const QString& login, QSqlError* error = nullptr);

} // namespace KVSofaUsers

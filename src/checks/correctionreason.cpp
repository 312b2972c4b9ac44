/*
 * Asks the user for a reason before changing a check whose certificate has already been issued.
 */
#include "checks/correctionreason.h"

#include "store/issued.h"
#include "store/record.h"
#include "ui/changereason.h"

// Returns false only when the user cancels the prompt. When no certificate was issued, it returns
// true with reason left empty.
bool reasonForCorrection(Database &db, FormHost &host, QWidget *parent, const Record &check, QString &reason)
{
    reason.clear();
    if (!hasIssuedCertificate(db, check.integer(QStringLiteral("IDid"))))
        return true;
    const QString number = check.text(QStringLiteral("NumerS"));
    // The prompt names the check's number when the check has one.
    const QString what = number.isEmpty()
                             ? QStringLiteral("sprawdzenia, którego świadectwo już wydano,")
                             : QStringLiteral("sprawdzenia nr %1, którego świadectwo już wydano,").arg(number);
    const std::optional<QString> given = askChangeReason(host, parent, what);
    if (!given)
        return false;
    reason = *given;
    return true;
}

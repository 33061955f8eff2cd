/*
 * Builds the chips in a fixed order, the highlighted total first; 2 USB-C and 0 USB-A ports give
 * two chips, since a count below 1 adds none.
 */
#include "Features/Common/ChargerChips.h"

#include "Domain/Models/NumberText.h"

QList<ChipText> chargerChips(const ChargerProfile& profile, const QString& totalSuffix)
{
    QList<ChipText> chips{{NumberText::wholeNumber(profile.totalMaxWatts) + totalSuffix, true}};
    if (const int usbC = profile.usbCCount(); usbC >= 1)
        chips.append({QString::number(usbC) + QStringLiteral(" × USB-C"), false});
    if (const int usbA = profile.usbACount(); usbA >= 1)
        chips.append({QString::number(usbA) + QStringLiteral(" × USB-A"), false});
    return chips;
}

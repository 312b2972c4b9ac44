/*
 * Maps the sixteen ErrorResults slots to their field names and back, and compares two result sets
 * with Null counting as equal to Null.
 */
#include "core/resulttypes.h"

namespace {

// The order must follow ErrorResults::Index, since name and indexOf use the position as the slot.
const char *const kNames[ErrorResults::Count] = {
    "Histereza",
    "BladPg", "Blad2g", "Blad1g", "Blad05g", "Blad01g",
    "BladPd", "Blad2d", "Blad1d", "Blad05d", "Blad01d",
    "BladP", "Blad2", "Blad1", "Blad05", "Blad01",
};

} // namespace

const char *ErrorResults::name(int i)
{
    return i >= 0 && i < Count ? kNames[i] : nullptr;
}

int ErrorResults::indexOf(const QString &name)
{
    // Exact, case-sensitive match.
    for (int i = 0; i < Count; ++i)
        if (name == QLatin1String(kNames[i]))
            return i;
    return -1;
}

double ErrorResults::get(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? kNull : v[std::size_t(i)];
}

bool ErrorResults::operator==(const ErrorResults &o) const
{
    for (int i = 0; i < Count; ++i) {
        const double a = v[std::size_t(i)], b = o.v[std::size_t(i)];
        // Null is NaN, which never equals itself, so Null on both sides counts as equal and Null
        // against a number as different.
        if (isNull(a) != isNull(b) || (!isNull(a) && a != b))
            return false;
    }
    return true;
}

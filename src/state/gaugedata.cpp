/*
 * Derives from a gauge record its measuring-point count and its shown decimals, and words the
 * notice for a gauge whose range and step give no usable points. gaugePointsFault calls
 * computeLastPointIndex and explains which of its two refusals applies; shownDecimals works
 * independently of both.
 */
#include "state/gaugedata.h"

#include "core/numbers.h"

#include <cmath>

std::optional<int> computeLastPointIndex(double zakres, double skok)
{
    // The negated comparisons also turn away NaN, which fails every comparison.
    if (isNull(zakres) || isNull(skok) || !(zakres > 0) || !(skok > 0))
        return std::nullopt;
    const float product = static_cast<float>(zakres) * 1000.0f;
    const double q = static_cast<double>(product) / skok;
    // Testing before the cast keeps an out-of-range double from reaching the int conversion;
    // 32767.5 passes here but rounds to the even 32768, which the next test refuses.
    if (!std::isfinite(q) || q > kMaxLastPointIndex + 0.5)
        return std::nullopt;
    const int n = static_cast<int>(std::nearbyint(q));   // the default rounding mode: halves to even
    if (n > kMaxLastPointIndex)
        return std::nullopt;
    return n;
}

QString gaugePointsFault(const Record &gauge)
{
    const double zakres = gauge.num(QStringLiteral("Zakres"));
    const double skok = gauge.num(QStringLiteral("Skok"));
    if (computeLastPointIndex(zakres, skok))
        return QString();
    auto shown = [](double v) { return isNull(v) ? QStringLiteral("(brak)") : defaultText(v); };
    const QString what =
        QStringLiteral("Czujnik o numerze fabrycznym „%1”: zakres wskazań %2 mm i skok przy sprawdzaniu %3 µm ")
            .arg(gauge.text(QStringLiteral("NumerF")), shown(zakres), shown(skok));
    // Repeats the first test of computeLastPointIndex: when it passes, the refusal came from the
    // point limit instead.
    const bool positive = !isNull(zakres) && !isNull(skok) && zakres > 0 && skok > 0;
    const QChar cr(13);
    return what
           + (positive ? QStringLiteral("dają więcej niż %1 punktów pomiarowych.").arg(kMaxLastPointIndex)
                       : QStringLiteral("nie wyznaczają punktów pomiarowych (oba muszą być liczbami dodatnimi)."))
           + cr
           + QStringLiteral("Sprawdzenia czujnika są pokazane tak, jak je zapisano: wyniki nie są przeliczane ani "
                            "zapisywane, a nowych pomiarów nie można wykonać.")
           + cr + QStringLiteral("Popraw dane czujnika (Czujniki / Popraw).");
}

int shownDecimals(const Record &gauge, QString *note)
{
    if (note)
        note->clear();
    const QString field = QStringLiteral("FormatDanych");
    if (gauge.isNull(field))
        return 0;
    const qint64 stored = gauge.integer(field);
    // A stored 5 shows 2 decimals and a stored -1 shows 0; the note is only written when the
    // stored and shown values differ.
    const int shown = static_cast<int>(qBound<qint64>(0, stored, qint64(kMaxShownDecimals)));
    if (shown != stored && note)
        *note = QStringLiteral("Prezentacja danych czujnika: zapisano %1 miejsc po przecinku, pokazano %2 "
                               "(program pokazuje od 0 do %3).")
                    .arg(stored)
                    .arg(shown)
                    .arg(kMaxShownDecimals);
    return shown;
}

/*
 * Supplies the built-in captions of two printouts, chosen by window name: "DrukS" for the
 * certificate and "DrukR" for the report, matched without regard to case. Each caption is paired
 * with a Polish note on where it is printed. A caption's number is its 1-based position in its
 * table, so the tables' order is their numbering. usedCount gives a table's length, and
 * defaultCaption and placeOf look up one entry. fillDefaults copies a whole table into a
 * CaptionTable.
 */
#include "print/defaultcaptions.h"

namespace captions {

namespace {

// Entries with empty text still hold their slot. Inserting or removing one would shift every later
// caption's number.
struct Entry {
    // The default caption, which may be empty for an unprinted line or unused slot.
    const char *text;
    // A Polish description of where the caption appears, never empty in either table.
    const char *place;
};

// Test report (DrukR.TXT). Caption 13 is not printed.
const Entry kReport[] = {
    {"Data wydruku: ", "raport, każda strona: data wydruku (przed datą)"},
    {"RAPORT Z BADAŃ nr ", "raport, każda strona: tytuł (przed numerem)"},
    {"Przedmiot badań:", "raport, nagłówek: opis bloku 1 (przedmiot), wiersz 1"},
    {"", "raport, nagłówek: opis bloku 1 (przedmiot), wiersz 2"},
    {"", "raport, nagłówek: opis bloku 1 (przedmiot), wiersz 3"},
    {"Warunki pomiaru:", "raport, nagłówek: opis bloku 2 (warunki), wiersz 1"},
    {"", "raport, nagłówek: opis bloku 2 (warunki), wiersz 2"},
    {"", "raport, nagłówek: opis bloku 2 (warunki), wiersz 3"},
    {"Spójność:", "raport, nagłówek: opis bloku 3 (spójność), wiersz 1"},
    {"", "raport, nagłówek: opis bloku 3 (spójność), wiersz 2"},
    {"", "raport, nagłówek: opis bloku 3 (spójność), wiersz 3"},
    {"Uwagi:", "raport, nagłówek: opis bloku 4 (uwagi)"},
    {"", "nieużywany"},
    {"Błędy wskazań czujnika [µm]", "raport, str. 1: tytuł tabeli odczytów"},
    {"nad przekątną: ruch w górę", "raport, str. 1: tabela odczytów, ostatni wiersz nad przekątną"},
    {"pod przekątną: ruch w dół", "raport, str. 1: tabela odczytów, ostatni wiersz pod przekątną"},
    {"WYNIKI SPRAWDZENIA", "raport, każda strona: tytuł bloku wyników"},
    {"Sprawdzana właściwość", "raport, blok wyników: nagłówek kolumny nazw"},
    {"Wynik", "raport, blok wyników: nagłówek kolumny wyników"},
    {"Wymaganie", "raport, blok wyników: nagłówek kolumny wymagań"},
    {"Nacisk pomiarowy", "raport, blok wyników: wiersz nacisku pomiarowego"},
    {"Zmiana nacisku w zakresie", "raport, blok wyników: wiersz zmiany nacisku"},
    {"Histereza nacisku", "raport, blok wyników: wiersz histerezy nacisku"},
    {"Rozrzut wskazań", "raport, blok wyników: wiersz rozrzutu wskazań"},
    {"Zmiana wskazań pod działaniem siły bocznej", "raport, blok wyników: wiersz zmiany wskazań"},
    {"Histereza wskazań", "raport, blok wyników: wiersz histerezy wskazań"},
    {"Błąd wskazań w całym zakresie", "raport, blok wyników: wiersz błędu w całym zakresie"},
    {"Błąd wskazań na odcinku 2 obrotów", "raport, blok wyników: wiersz błędu na 2 obrotach"},
    {"Błąd wskazań na odcinku 1 obrotu", "raport, blok wyników: wiersz błędu na 1 obrocie"},
    {"Błąd wskazań na odcinku 0,5 obrotu", "raport, blok wyników: wiersz błędu na 0,5 obrotu"},
    {"Błąd wskazań na odcinku 0,1 obrotu", "raport, blok wyników: wiersz błędu na 0,1 obrotu"},
    {"Wykres błędów wskazań", "raport, str. wykresu: tytuł"},
    {"Błędy wskazań z uwzględnieniem odchyłek głowicy [µm]", "raport, str. wykresu: podpis (odchyłki uwzględnione)"},
    {"Błędy wskazań [µm]", "raport, str. wykresu: podpis (odchyłki nieuwzględnione)"},
    {"ruch w górę", "raport, str. wykresu: legenda, krzywa niebieska"},
    {"ruch w dół", "raport, str. wykresu: legenda, krzywa czerwona"},
    {"odchyłki głowicy", "raport, str. wykresu: legenda, krzywa zielona"},
    {"Strona ", "raport, każda strona: stopka (przed numerem strony)"},
    {"Zmiana wskazań pod działaniem siły bocznej", "raport, str. 2: tytuł sekcji siły bocznej"},
    {"Wmax:", "raport, str. 2: siła boczna, wskazanie największe"},
    {"Wmin:", "raport, str. 2: siła boczna, wskazanie najmniejsze"},
    {"Zmiana:", "raport, str. 2: siła boczna, zmiana wskazań"},
    {"Nacisk pomiarowy", "raport, str. 2: tytuł sekcji nacisku pomiarowego"},
    {"Punkt", "raport, str. 2: nacisk, nagłówek kolumny punktów, wiersz 1"},
    {"[mm]", "raport, str. 2: nacisk, nagłówek kolumny punktów, wiersz 2"},
    {"", "raport, str. 2: nacisk, nagłówek kolumny punktów, wiersz 3"},
    {"", "raport, str. 2: nacisk, nagłówek kolumny punktów, wiersz 4"},
    {"Odczyty wagi [g]", "raport, str. 2: nacisk, nagłówek odczytów"},
    {"Pomiar 1", "raport, str. 2: nacisk, nagłówek pomiaru 1"},
    {"Pomiar 2", "raport, str. 2: nacisk, nagłówek pomiaru 2"},
    {"Pomiar 3", "raport, str. 2: nacisk, nagłówek pomiaru 3"},
    {"Średnia", "raport, str. 2: nacisk, nagłówek średniej"},
    {"kierunek ruchu", "raport, str. 2: nacisk, nagłówki pod pomiarami"},
    {"w górę", "raport: kolumna ruchu w górę (str. 2 i blok wyników)"},
    {"w dół", "raport: kolumna ruchu w dół (str. 2 i blok wyników)"},
    {"Odczyty wagi na początku ruchu trzpienia [g]", "raport, str. 2: nacisk, wiersz odczytów na początku ruchu"},
    {"Nacisk min.:", "raport, str. 2: nacisk, podsumowanie: najmniejszy"},
    {"Nacisk maks.:", "raport, str. 2: nacisk, podsumowanie: największy"},
    {"Zmiana", "raport, str. 2: nacisk, podsumowanie: zmiana, wiersz 1"},
    {"nacisku:", "raport, str. 2: nacisk, podsumowanie: zmiana, wiersz 2"},
    {"Histereza:", "raport, str. 2: nacisk, podsumowanie: histereza"},
    {"Rozrzut wskazań", "raport, str. 2: tytuł sekcji rozrzutu wskazań"},
    {"Nr", "raport, str. 2: rozrzut, nagłówek kolumny numerów"},
    {"Punkt 1 [µm]", "raport, str. 2: rozrzut, nagłówek kolumny 1"},
    {"Punkt 2 [µm]", "raport, str. 2: rozrzut, nagłówek kolumny 2"},
    {"Punkt 3 [µm]", "raport, str. 2: rozrzut, nagłówek kolumny 3"},
    {"Rozrzut", "raport, str. 2: rozrzut, wiersz rozrzutów"},
    {"Rozrzut wskazań", "raport, str. 2: rozrzut, podsumowanie, wiersz 1"},
    {"(największy", "raport, str. 2: rozrzut, podsumowanie, wiersz 2"},
    {"z trzech punktów)", "raport, str. 2: rozrzut, podsumowanie, wiersz 3"},
    {"", "raport, str. 2: rozrzut, podsumowanie, wiersz 4"},
    {"Niepewność pomiaru", "raport, str. 2: tytuł sekcji niepewności"},
    {"Niepewność rozszerzona", "raport, str. 2: niepewność, pole 1, wiersz 1"},
    {"U", "raport, str. 2: niepewność, pole 1, wiersz 2"},
    {"współczynnik rozszerzenia k = 2", "raport, str. 2: niepewność, pole 2, wiersz 1"},
    {"poziom ufności ok. 95 %", "raport, str. 2: niepewność, pole 2, wiersz 2"},
    {"Wartość", "raport, str. 2: niepewność, pole 3 (nad wartością)"},
    {"Siła zmiany położenia kątowego końcówki", "raport, str. 2: tytuł sekcji sił F1–F3"},
};

// Certificate (DrukS.TXT). Captions 45 to 47 label the general remarks on page 2.
const Entry kCertificate[] = {
    {"Data wydruku: ", "świadectwo, każda strona: data wydruku (przed datą)"},
    {"ŚWIADECTWO WZORCOWANIA nr ", "świadectwo, każda strona: tytuł (przed numerem)"},
    {"Strona ", "świadectwo, każda strona: numer strony (przed numerem)"},
    {"Przedmiot", "świadectwo, str. 1: nagłówek akapitu 1 (przedmiot), wiersz 1"},
    {"wzorcowania:", "świadectwo, str. 1: nagłówek akapitu 1 (przedmiot), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 1 (przedmiot), wiersz 3"},
    {"Zgłaszający", "świadectwo, str. 1: nagłówek akapitu 2 (zgłaszający), wiersz 1"},
    {"użytkownik:", "świadectwo, str. 1: nagłówek akapitu 2 (zgłaszający), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 2 (zgłaszający), wiersz 3"},
    {"Metoda", "świadectwo, str. 1: nagłówek akapitu 3 (metoda), wiersz 1"},
    {"wzorcowania:", "świadectwo, str. 1: nagłówek akapitu 3 (metoda), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 3 (metoda), wiersz 3"},
    {"Warunki", "świadectwo, str. 1: nagłówek akapitu 4 (warunki), wiersz 1"},
    {"środowiskowe:", "świadectwo, str. 1: nagłówek akapitu 4 (warunki), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 4 (warunki), wiersz 3"},
    {"Data", "świadectwo, str. 1: nagłówek akapitu 5 (data wzorcowania), wiersz 1"},
    {"wzorcowania:", "świadectwo, str. 1: nagłówek akapitu 5 (data wzorcowania), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 5 (data wzorcowania), wiersz 3"},
    {"Spójność", "świadectwo, str. 1: nagłówek akapitu 6 (spójność), wiersz 1"},
    {"pomiarowa:", "świadectwo, str. 1: nagłówek akapitu 6 (spójność), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 6 (spójność), wiersz 3"},
    {"Wyniki", "świadectwo, str. 1: nagłówek akapitu 7 (wyniki), wiersz 1"},
    {"wzorcowania:", "świadectwo, str. 1: nagłówek akapitu 7 (wyniki), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 7 (wyniki), wiersz 3"},
    {"Niepewność", "świadectwo, str. 1: nagłówek akapitu 8 (niepewność), wiersz 1"},
    {"pomiaru:", "świadectwo, str. 1: nagłówek akapitu 8 (niepewność), wiersz 2"},
    {"", "świadectwo, str. 1: nagłówek akapitu 8 (niepewność), wiersz 3"},
    {"Sprawdzana właściwość", "świadectwo, str. 2: tabela wyników, nagłówek kolumny nazw"},
    {"Wynik", "świadectwo, str. 2: tabela wyników, nagłówek kolumny wyników"},
    {"Wymaganie", "świadectwo, str. 2: tabela wyników, nagłówek kolumny wymagań"},
    {"Nacisk pomiarowy", "świadectwo, str. 2: wiersz nacisku pomiarowego"},
    {"Zmiana nacisku w zakresie", "świadectwo, str. 2: wiersz zmiany nacisku"},
    {"Histereza nacisku", "świadectwo, str. 2: wiersz histerezy nacisku"},
    {"Rozrzut wskazań", "świadectwo, str. 2: wiersz rozrzutu wskazań"},
    {"Zmiana wskazań pod działaniem siły bocznej", "świadectwo, str. 2: wiersz zmiany wskazań"},
    {"Histereza wskazań", "świadectwo, str. 2: wiersz histerezy wskazań"},
    {"Błąd wskazań w całym zakresie", "świadectwo, str. 2: wiersz błędu w całym zakresie"},
    {"Błąd wskazań na odcinku 2 obrotów", "świadectwo, str. 2: wiersz błędu na 2 obrotach"},
    {"Błąd wskazań na odcinku 1 obrotu", "świadectwo, str. 2: wiersz błędu na 1 obrocie"},
    {"Błąd wskazań na odcinku 0,5 obrotu", "świadectwo, str. 2: wiersz błędu na 0,5 obrotu"},
    {"Błąd wskazań na odcinku 0,1 obrotu", "świadectwo, str. 2: wiersz błędu na 0,1 obrotu"},
    {"Niepewność pomiaru U = ", "świadectwo, str. 2: niepewność (przed wartością)"},
    {"Wzorcowanie wykonał: ", "świadectwo, str. 2: wykonujący (przed nazwiskiem)"},
    {"Świadectwo wolno powielać tylko w całości.", "świadectwo, każda strona: stopka"},
    {"Uwagi:", "świadectwo, str. 2: nagłówek uwag, wiersz 1"},
    {"", "świadectwo, str. 2: nagłówek uwag, wiersz 2"},
    {"", "świadectwo, str. 2: nagłówek uwag, wiersz 3"},
};

// N is deduced from the array, so the bound always follows the table as written.
template <std::size_t N>
const Entry *entryOf(const Entry (&table)[N], int n)
{
    // 1-based: n = 1 gives table[0] and n = N gives table[N-1], while 0, negatives and N+1 give
    // nullptr. The n >= 1 test comes first, so a negative n is never cast to a huge unsigned
    // value.
    return n >= 1 && std::size_t(n) <= N ? &table[n - 1] : nullptr;
}

// "drukS" and "DRUKS" both select the certificate table; any other window name gives nullptr for
// every number.
const Entry *entry(const QString &windowName, int n)
{
    // The certificate table has 47 entries, so its numbers 45 to 47 are the remarks heading lines.
    if (windowName.compare(QLatin1String("DrukS"), Qt::CaseInsensitive) == 0)
        return entryOf(kCertificate, n);
    if (windowName.compare(QLatin1String("DrukR"), Qt::CaseInsensitive) == 0)
        return entryOf(kReport, n);
    return nullptr;
}

} // namespace

// An unknown window gives 0, so fillDefaults then writes no rows.
int usedCount(const QString &windowName)
{
    // Uses the same case-insensitive names as entry(), so the count and the lookups always agree.
    if (windowName.compare(QLatin1String("DrukS"), Qt::CaseInsensitive) == 0)
        return int(std::size(kCertificate));
    if (windowName.compare(QLatin1String("DrukR"), Qt::CaseInsensitive) == 0)
        return int(std::size(kReport));
    return 0;
}

// Returns an empty string both for a number that is out of range and for an entry whose text is
// empty. placeOf tells the two apart, because every entry has a place.
QString defaultCaption(const QString &windowName, int n)
{
    const Entry *e = entry(windowName, n);
    // The tables contain Polish letters and the micro sign, hence the UTF-8 conversion.
    return e ? QString::fromUtf8(e->text) : QString();
}

QString placeOf(const QString &windowName, int n)
{
    // Found through the same lookup as defaultCaption, so a number gets a place exactly when it
    // has an entry.
    const Entry *e = entry(windowName, n);
    return e ? QString::fromUtf8(e->place) : QString();
}

// Fills rows 1 to usedCount for the window: Key holds the number as text, and Polish and Other
// both receive the same default.
void fillDefaults(const QString &windowName, CaptionTable &table)
{
    // The loop runs 1-based to match entryOf, so row n always holds caption n.
    const int used = usedCount(windowName);
    for (int n = 1; n <= used; ++n) {
        table.setCell(n, CaptionTable::Key, QString::number(n));
        table.setCell(n, CaptionTable::Polish, defaultCaption(windowName, n));
        // The Other column starts as a copy of the Polish default.
        table.setCell(n, CaptionTable::Other, defaultCaption(windowName, n));
    }
    // Set after the rows are filled; rows above this count are not cleared here.
    table.count = used;
}

} // namespace captions

#pragma once

#include <QDate>
#include <QString>

// Dates of photos in the active language. Qt's own medium and long forms
// differ from the ones the photo pages show, so each language names its
// patterns ("MMM d, yyyy" and "dddd, MMMM d, yyyy" in English), with the
// month and day names of that language.
QString mediumDate(const QDate &date);
QString fullDate(const QDate &date);

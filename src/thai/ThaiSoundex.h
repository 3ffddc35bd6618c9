// A phonetic key for Thai names: names that are spelled differently but sound alike get the same key. The key
// is the first consonant, as the letter of its sound group, then one code character (1-9, A-W) for every
// further consonant, vowel and tone mark. Patient tables keep such keys for first and last names.
#pragma once

#include <QString>

// The key of `name`; empty when the name is empty or blank, or when nothing in it has a code (Latin letters,
// digits).
QString ThaiSoundexKey(const QString& name);

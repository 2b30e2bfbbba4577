#pragma once

#include <QStringList>
#include <QStringView>

// Whether a missing text is taken from the shipped English language file.
//
// Every language file written for the program's first version defines the keys of
// that version; where a file lacks one of them, the window shows the undefined text
// ("[SECTION] 'KEY' IS UNDEFINED"), which is how a translator finds the gap. Keys
// the program gained later (the verification after a write, the history, the
// comparison with a file, file reasons, and every key added since) are missing from
// language files written before them; those texts come from the shipped English
// file instead, so that such a file still gives a whole, readable program.
//
// The first version's keys are listed here, once; every other key is a later one.
bool TakesEnglishFallback(QStringView section, QStringView key);

// The first version's keys as "SECTION/KEY", for checks that each names a real key.
QStringList FirstVersionTextKeys();

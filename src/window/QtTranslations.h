#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class ListIni;
class QTranslator;

// Qt's own texts (the file choosers, context menus, standard buttons) and formats
// (the dates and sizes of the file choosers) in the language of the language file
// in use, switched with it while the program runs:
// Qt's translation for the language the file's name gives, and over it the
// translations the language file itself carries in its section "QT" (lines
// "Context|Source text=Translation"), which fill the gaps of Qt's own.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();

    // Replaces the installed translations with those for the language file
    // `languageFile` ("Svenska-1053.lang"), whose content `language` holds.
    void use(const QString& languageFile, const ListIni& language);
    // The formats of Qt's own dialogs for the language in use: the desktop's when
    // it speaks that language (or the file names none Qt knows), else the
    // language's own.
    QLocale locale() const { return locale_; }
    // The same for a language file's name.
    static QLocale LocaleOf(const QString& languageFile, const QLocale& desktop = QLocale::system());

private:
    void removeAll();

    std::unique_ptr<QTranslator> qt_;
    std::unique_ptr<QTranslator> fromLanguageFile_;
    QLocale locale_ = QLocale::system();
};

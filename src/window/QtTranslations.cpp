/*
 * Adds translations of Qt's own texts for the language a language file stands for. A translator
 * loaded from Qt's catalogue and one built from the file's QT section are each installed only when
 * they have something to give. Both are kept as members so that removeAll can uninstall them
 * before use installs anew, and again when the object is destroyed.
 */
#include "QtTranslations.h"

#include "lang/Listini.h"
#include "startup/LanguageCodes.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's texts as the language file translates them.
class LanguageFileTranslator : public QTranslator {
public:
    // Each entry reads "context|source=text". "Ctx|Src=Text" gives bar 3 and eq 7, so the key is
    // "Ctx|Src" and the value is "Text". Entries with no context, no bar before the first '=', or
    // nothing after it are skipped.
    explicit LanguageFileTranslator(const ListIni& language) {
        QStringList entries;
        language.ReadList(QStringLiteral("QT"), entries);
        for (const QString& entry : entries) {
            const qsizetype eq = entry.indexOf(u'=');
            const qsizetype bar = entry.indexOf(u'|');
            if (bar > 0 && eq > bar && eq + 1 < entry.size())
                texts_.insert(entry.left(eq), entry.mid(eq + 1));
        }
    }
    bool isEmpty() const override { return texts_.isEmpty(); }
    // The disambiguation and count are ignored. A key not listed gives a null string, which Qt
    // takes as no translation, and it asks the next translator.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        return texts_.value(QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> texts_;
};

} // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    removeAll();
}

void QtTranslations::removeAll() {
    // Each translator is uninstalled before it is freed. One never installed is only reset.
    for (auto* translator : {&qt_, &fromLanguageFile_}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
}

// An unknown code gives AnyLanguage and keeps the desktop locale, as does the desktop's own
// language, which keeps its country and formats. Any other language gets that language's default
// locale.
QLocale QtTranslations::LocaleOf(const QString& languageFile, const QLocale& desktop) {
    const QLocale::Language spoken = LanguageOfCode(CodeOfLanguageFile(languageFile));
    if (spoken == QLocale::AnyLanguage || spoken == desktop.language())
        return desktop;
    return QLocale(spoken);
}

void QtTranslations::use(const QString& languageFile, const ListIni& language) {
    removeAll();
    locale_ = LocaleOf(languageFile);
    const QLocale::Language spoken = LanguageOfCode(CodeOfLanguageFile(languageFile));
    // English is Qt's own language and needs no catalogue.
    if (spoken != QLocale::AnyLanguage && spoken != QLocale::English) {
        // "qt_<language>" is the whole of Qt's texts in some languages and a
        // catalogue that pulls in "qtbase_<language>" in others.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        const QLocale locale(spoken);
        auto translator = std::make_unique<QTranslator>();
        // The translator is installed and kept only when one of the two names loads. Otherwise it
        // is freed at the end of this block.
        if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
            translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            qt_ = std::move(translator);
        }
    }
    // Installed last, so it is asked first.
    auto own = std::make_unique<LanguageFileTranslator>(language);
    // A language file with no usable QT entries installs nothing, so Qt's catalogue alone answers.
    if (!own->isEmpty()) {
        QCoreApplication::installTranslator(own.get());
        fromLanguageFile_ = std::move(own);
    }
}

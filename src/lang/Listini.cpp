// Language-file loading and lookup (the parser is filled in by the language work).
#include "Listini.h"

void ListIni::SetFolder(const QString& folder) { folder_ = folder; }
int ListIni::FindLanguageFiles(QStringList& list) const { list.clear(); return 0; }
QString ListIni::FindFileContaining(const QStringList&, const QString&) { return QString(); }
ListIni::Choice ListIni::ChooseLanguageFile(const QStringList&, const QString&) { return {}; }
void ListIni::LoadLanguageFile(const QString& path) { fileName_ = path; sections_.clear(); }
void ListIni::LoadFromBytes(const QByteArray&) { sections_.clear(); }
QString ListIni::LookupText(const QString& section, const QString& key) const {
    return QStringLiteral("[%1] '%2' IS UNDEFINED").arg(section, key);
}
void ListIni::ReadList(const QString&, QStringList& list) const { list.clear(); }
const ListIni::Section* ListIni::findSection(const QString&) const { return nullptr; }

/*
 * Implements the register command. One positional action picks among listing sites, detectors,
 * events or a detector's timeline, importing history folders and site reports, and syncing the
 * outbox. execute first checks every option and the action's argument, then loads the language and
 * resolves where the register lives. Sync works on the outbox alone; every other action opens a
 * Register and prints its rows through the Table helper. Table prints tab-separated or CSV lines
 * as rows arrive, or gathers them and prints a single JSON object in finish. A failed register
 * query prints reg.error() and exits with RegisterUnavailable.
 */
#include "RegisterCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "RegisterRecording.h"
#include "register/Register.h"
#include "register/RegisterImport.h"
#include "register/RegisterRecorder.h"
#include "site/SiteReport.h"
#include "startup/Folders.h"
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each option function builds a new option object on every call. configure and execute still
// agree, because the parser matches an option by its names.
QCommandLineOption jsonOption() {
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
}
QCommandLineOption csvOption() {
    return QCommandLineOption(
        QStringLiteral("csv"),
        QStringLiteral("Print CSV with a header line instead of tab-separated fields."));
}
QCommandLineOption trainingOption() {
    return QCommandLineOption(QStringLiteral("simulate"),
                              QStringLiteral("Use the register of the simulated detectors (training mode), "
                                             "which is kept apart."));
}
QCommandLineOption serialOption() {
    return QCommandLineOption(QStringLiteral("serial"),
                              QStringLiteral("detectors: serial numbers that start with PREFIX; events: the "
                                             "detector with that serial number."),
                              QStringLiteral("PREFIX"));
}
QCommandLineOption siteOption() {
    return QCommandLineOption(QStringLiteral("site"), QStringLiteral("Only the site of that name."),
                              QStringLiteral("NAME"));
}
QCommandLineOption locationOption() {
    return QCommandLineOption(QStringLiteral("location"),
                              QStringLiteral("Only detectors whose location holds TEXT (any letter case)."),
                              QStringLiteral("TEXT"));
}
QCommandLineOption productTypeOption() {
    return QCommandLineOption(QStringLiteral("product-type"),
                              QStringLiteral("Only detectors of product type N."), QStringLiteral("N"));
}
QCommandLineOption firmwareOption() {
    return QCommandLineOption(QStringLiteral("firmware"),
                              QStringLiteral("Only detectors whose firmware version starts with VERSION."),
                              QStringLiteral("VERSION"));
}
// The default "1000" means value() always yields a number to check, even when --limit is not
// given.
QCommandLineOption limitOption() {
    return QCommandLineOption(QStringLiteral("limit"), QStringLiteral("List at most N rows (default 1000)."),
                              QStringLiteral("N"), QStringLiteral("1000"));
}
QCommandLineOption reportsDirOption() {
    return QCommandLineOption(QStringLiteral("reports-dir"),
                              QStringLiteral("import: read the site reports in DIR instead of the Reports "
                                             "folder of the configuration folder."),
                              QStringLiteral("DIR"));
}

// The only actions accepted; the same list is joined into the usage error for an unknown one.
const QStringList Actions = {QStringLiteral("sites"),  QStringLiteral("detectors"),
                             QStringLiteral("events"), QStringLiteral("timeline"),
                             QStringLiteral("import"), QStringLiteral("sync")};

// Rows printed as tab-separated fields, CSV with a header, or one JSON object.
class Table {
public:
    enum class Format { Tabs, Csv, Json };
    // A Csv table prints its header line at once, so the header comes before any row.
    Table(Format format, const QString& listName, const QStringList& columns)
        : format_(format), listName_(listName), columns_(columns) {
        if (format_ == Format::Csv)
            print(columns_);
    }
    // JSON rows are keyed by column position. A value missing at that position becomes a JSON
    // null. Text rows print null values as empty fields.
    void add(const QList<QVariant>& values) {
        if (format_ == Format::Json) {
            QJsonObject row;
            for (qsizetype i = 0; i < columns_.size(); ++i)
                row.insert(columns_[i], QJsonValue::fromVariant(values.value(i)));
            rows_.append(row);
            return;
        }
        QStringList fields;
        for (const QVariant& value : values)
            fields.append(value.isNull() ? QString() : value.toString());
        print(fields);
    }
    // Tabs and CSV rows are already printed by add, so only JSON has anything left to write here.
    // The object holds the register's name and the rows under the table's list name.
    void finish(const QString& registerName) {
        if (format_ != Format::Json)
            return;
        Command::out() << QJsonDocument(
                              QJsonObject{{QStringLiteral("register"), registerName}, {listName_, rows_}})
                              .toJson();
    }

private:
    // A CSV field in double quotes when it needs them; one that a spreadsheet would
    // take for a formula starts with an apostrophe, as the site reports do.
    static QString csvField(QString field) {
        // Example: =SUM(A1) becomes '=SUM(A1), which has no comma or quote and is returned
        // unquoted. Example: a "b", c becomes "a ""b"", c", with the inner quotes doubled and the
        // whole field wrapped in quotes.
        if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.at(0)))
            field.prepend(u'\'');
        if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
            !field.contains(u'\r'))
            return field;
        field.replace(u'"', QStringLiteral("\"\""));
        return u'"' + field + u'"';
    }
    void print(const QStringList& fields) {
        if (format_ == Format::Csv) {
            QStringList quoted;
            for (const QString& field : fields)
                quoted.append(csvField(field));
            // CSV lines end in CR LF, whatever the platform.
            Command::out() << quoted.join(u',') << "\r\n";
            return;
        }
        QStringList plain;
        // Tabs and line breaks inside a field become spaces, so the field count per line stays
        // fixed.
        for (QString field : fields)
            plain.append(field.replace(u'\t', u' ').replace(u'\n', u' '));
        Command::out() << plain.join(u'\t') << '\n';
    }

    Format format_;
    QString listName_;
    QStringList columns_;
    QJsonArray rows_;
};

// An absent value becomes a null QVariant. It then prints as an empty field, or as JSON null.
QVariant optionalValue(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

void addEvent(Table& table, const RegisterEvent& e) {
    // The values are given in the same order as EventColumns. That order matters because JSON keys
    // are taken by position.
    table.add({RegisterTimeText(e.time), RegisterEventKindToken(e.kind), e.serial, e.outcome, e.succeeded,
               e.confirmed, e.site, e.location, optionalValue(e.productType), e.firmware, e.user, e.machine,
               e.sha256(), QDir::toNativeSeparators(e.historyEntry),
               QDir::toNativeSeparators(e.readBackEntry), e.id});
}

const QStringList EventColumns = {
    QStringLiteral("time"),     QStringLiteral("kind"),         QStringLiteral("serial"),
    QStringLiteral("outcome"),  QStringLiteral("succeeded"),    QStringLiteral("confirmed"),
    QStringLiteral("site"),     QStringLiteral("location"),     QStringLiteral("productType"),
    QStringLiteral("firmware"), QStringLiteral("user"),         QStringLiteral("machine"),
    QStringLiteral("sha256"),   QStringLiteral("historyEntry"), QStringLiteral("readBackEntry"),
    QStringLiteral("id")};

} // namespace

void RegisterCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral(
            "\n\nActions: sites [TEXT] lists the sites whose name holds TEXT; detectors lists the "
            "detectors (--serial, --site, --location, --product-type, --firmware narrow it down); "
            "events lists transfers, the newest first (--serial, --site); timeline SERIAL lists a "
            "detector's transfers in the order they happened; import reads the history folders and site "
            "reports into the register (again: nothing is added twice); sync sends the events waiting in "
            "the outbox. Fields are separated by tabs, or --csv, or --json."));
    parser.addPositionalArgument(QStringLiteral("ACTION"),
                                 QStringLiteral("sites, detectors, events, timeline, import or sync."));
    parser.addPositionalArgument(QStringLiteral("ARGUMENT"), QStringLiteral("sites: TEXT; timeline: SERIAL."),
                                 QStringLiteral("[ARGUMENT]"));
    parser.addOption(RegisterRecording::option());
    parser.addOption(trainingOption());
    parser.addOption(serialOption());
    parser.addOption(siteOption());
    parser.addOption(locationOption());
    parser.addOption(productTypeOption());
    parser.addOption(firmwareOption());
    parser.addOption(limitOption());
    parser.addOption(CommonOptions::historyDir());
    parser.addOption(reportsDirOption());
    parser.addOption(csvOption());
    parser.addOption(jsonOption());
    parser.addOption(CommonOptions::lang());
}

int RegisterCommand::execute(const QCommandLineParser& parser) {
    const QStringList arguments = parser.positionalArguments();
    // Actions are compared exactly, so the action name must be given in lower case.
    const QString action = arguments.at(0);
    if (!Actions.contains(action))
        return usageError(
            QStringLiteral("unknown action '%1'; give %2").arg(action, Actions.join(QStringLiteral(", "))));
    // Only sites (optional TEXT) and timeline (required SERIAL) take an argument.
    const bool takesArgument = action == QLatin1String("sites") || action == QLatin1String("timeline");
    if (arguments.size() > 1 && !takesArgument)
        return usageError(QStringLiteral("%1 takes no argument").arg(action));
    if (action == QLatin1String("timeline") && arguments.size() < 2)
        return usageError(QStringLiteral("timeline needs a serial number"));
    if (parser.isSet(csvOption()) && parser.isSet(jsonOption()))
        return usageError(QStringLiteral("--csv and --json exclude each other"));
    bool ok = true;
    // Example: --limit 0 and --limit abc are both refused. The first is below 1, and the second
    // fails toInt.
    const int limit = parser.value(limitOption()).toInt(&ok);
    if (!ok || limit < 1)
        return usageError(QStringLiteral("--limit takes a number above 0"));
    std::optional<int> productType;
    if (parser.isSet(productTypeOption())) {
        productType = parser.value(productTypeOption()).toInt(&ok);
        // Product types are limited to 0 to 255, the range of one byte.
        if (!ok || *productType < 0 || *productType > 255)
            return usageError(QStringLiteral("--product-type takes a number from 0 to 255"));
    }
    if (const QString problem = CommonOptions::historyDirProblem(parser); !problem.isEmpty())
        return usageError(problem);
    if (parser.isSet(reportsDirOption()) && parser.value(reportsDirOption()).isEmpty())
        return usageError(QStringLiteral("--reports-dir needs a folder"));

    ConfigForm config;
    // The language is loaded before the register location is resolved, so a refusal can be printed
    // as a language message.
    if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    const bool training = parser.isSet(trainingOption());
    // The result holds either a location or a LanguageMessage saying why the register cannot be
    // used.
    const auto where = RegisterRecording::location(parser, training);
    if (const auto* refused = std::get_if<LanguageMessage>(&where)) {
        config.printMessage(*refused);
        return ExitStatus::RegisterUnavailable;
    }
    const RegisterLocation& location = std::get<RegisterLocation>(where);
    // --json takes precedence in this expression, but the two options were already refused
    // together above.
    const Table::Format format = parser.isSet(jsonOption())  ? Table::Format::Json
                                 : parser.isSet(csvOption()) ? Table::Format::Csv
                                                             : Table::Format::Tabs;

    if (action == QLatin1String("sync")) {
        // Sync uses only the recorder and its outbox file. It does not open a Register.
        RegisterRecorder recorder(location, RegisterRecording::outboxFile(training));
        const RegisterRecordOutcome outcome = recorder.sync();
        // The sent and waiting counts are printed before the status is decided, so they appear
        // even when the command exits with EventsWaiting.
        Table table(format, QStringLiteral("sync"), {QStringLiteral("sent"), QStringLiteral("waiting")});
        table.add({outcome.sent, outcome.waiting});
        table.finish(location.display);
        if (outcome.problem)
            config.printMessage(*outcome.problem);
        // Nothing waiting is nothing lost, also when the register was not reached.
        if (outcome.waiting > 0 || (!outcome.stored && !outcome.kept)) {
            if (const auto message = outcome.message())
                config.printMessage(*message);
            return ExitStatus::EventsWaiting;
        }
        return ExitStatus::Success;
    }

    Register reg;
    if (!reg.open(location)) {
        config.printMessage(reg.error());
        return ExitStatus::RegisterUnavailable;
    }
    // Shared by the query actions whose result comes back empty on failure.
    const auto failed = [&] {
        config.printMessage(reg.error());
        return ExitStatus::RegisterUnavailable;
    };

    if (action == QLatin1String("import")) {
        const QString reports = parser.isSet(reportsDirOption())
                                    ? parser.value(reportsDirOption())
                                    : SiteReportFolder(GetConfigFolder(), training);
        RegisterImportResult total = ImportSiteReports(reg, reports);
        // The history folders are imported only when the site reports raised no error. Their error
        // then becomes the overall one.
        if (!total.error) {
            const RegisterImportResult history =
                ImportHistory(reg, CommonOptions::historyFolder(parser, training));
            total.added += history.added;
            total.passedOver += history.passedOver;
            total.unreadable += history.unreadable;
            total.error = history.error;
        }
        // The counts are printed even when the import stopped with an error, so what was added
        // before the error is still reported.
        Table table(format, QStringLiteral("import"),
                    {QStringLiteral("added"), QStringLiteral("passedOver"), QStringLiteral("unreadable")});
        table.add({total.added, total.passedOver, total.unreadable});
        table.finish(location.display);
        if (total.error) {
            config.printMessage(*total.error);
            return ExitStatus::RegisterUnavailable;
        }
        return ExitStatus::Success;
    }

    if (action == QLatin1String("sites")) {
        // With no ARGUMENT, value(1) yields an empty text for the filter.
        const auto sites = reg.sites(arguments.value(1));
        if (!sites)
            return failed();
        Table table(format, QStringLiteral("sites"),
                    {QStringLiteral("name"), QStringLiteral("detectors"), QStringLiteral("address"),
                     QStringLiteral("notes")});
        for (const RegisterSite& site : *sites)
            table.add({site.name, site.detectors, site.address, site.notes});
        table.finish(location.display);
        return ExitStatus::Success;
    }

    if (action == QLatin1String("detectors")) {
        RegisterDetectorFilter filter;
        // Upper-cased, so a serial prefix typed in lower case still matches.
        filter.serialPrefix = parser.value(serialOption()).toUpper();
        filter.site = parser.value(siteOption());
        filter.location = parser.value(locationOption());
        filter.productType = productType;
        filter.firmware = parser.value(firmwareOption());
        filter.limit = limit;
        const auto detectors = reg.detectors(filter);
        if (!detectors)
            return failed();
        Table table(format, QStringLiteral("detectors"),
                    {QStringLiteral("serial"), QStringLiteral("productType"), QStringLiteral("firmware"),
                     QStringLiteral("site"), QStringLiteral("location"), QStringLiteral("firstSeen"),
                     QStringLiteral("lastSeen")});
        for (const RegisterDetector& d : *detectors)
            table.add({d.serial, optionalValue(d.productType), d.firmware, d.site, d.location,
                       RegisterTimeText(d.firstSeen), RegisterTimeText(d.lastSeen)});
        table.finish(location.display);
        return ExitStatus::Success;
    }

    // Reached for events and timeline, the only actions left. Both are limited by --limit.
    RegisterEventFilter filter;
    filter.limit = limit;
    // timeline takes its serial number from the argument and lists oldest first. events takes
    // --serial and --site and uses the filter's default order, which the help describes as newest
    // first.
    if (action == QLatin1String("timeline")) {
        filter.serial = arguments.at(1).toUpper();
        filter.oldestFirst = true;
    } else {
        filter.serial = parser.value(serialOption()).toUpper();
        filter.site = parser.value(siteOption());
    }
    const auto events = reg.events(filter);
    if (!events)
        return failed();
    Table table(format, QStringLiteral("events"), EventColumns);
    for (const RegisterEvent& e : *events)
        addEvent(table, e);
    table.finish(location.display);
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(RegisterCommand)

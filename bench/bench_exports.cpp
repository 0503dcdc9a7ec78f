// The student register's three exports of 10,000 synthetic students (names with commas,
// quotes and diacritics) through StudentExportService, each against a plain reference
// writing the same rows into the same kind of file:
//
//   csv   std::ofstream, fields quoted where needed
//   xlsx  raw libxlsxwriter calls (two sheets, text cells)
//   pdf   a bare QPdfWriter loop drawing the row texts line by line in the same font
//
//   build/bin/bench_exports [runs]      (default 5 runs of each case)
//
// Every run is a process of its own (this program with --case <name>), which builds the
// records, times the export alone and reports its peak resident memory. Printed per format:
// the median times, their ratio (ours / reference) and each case's peak memory.
#include "core/Config.h"
#include "core/documents/DocumentFonts.h"
#include "modules/admin/pages/students/StudentExportService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "CaseRuns.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <xlsxwriter.h>

using namespace brackenloft;
using namespace benchruns;

namespace {

constexpr int kStudents = 10000;

Json syntheticStudents()
{
    static const char* firsts[] = {"Adébáyọ̀", "Chukwuemeka", "Ọlá", "Zainab", "Émilie", "Ngozi, Jr", "Tunde \"TJ\""};
    static const char* lasts[] = {"Okonkwo", "Ìbádàn-Smith", "O'Neil", "Bello, Sr", "Nwachukwu", "Eze \"Big\"", "Ọ̀ṣun"};
    static const char* classes[] = {"JSS 1", "JSS 2, Arm A", "SS 3 \"Science\"", "Primary 4"};
    Json records = Json::array();
    for (int i = 0; i < kStudents; ++i) {
        Json r {{"first_name", firsts[i % 7]}, {"last_name", lasts[(i / 7) % 7]}, {"class_name", classes[i % 4]},
            {"status", i % 3 ? "1" : "0"}};
        if (i % 2)
            r["middle_name"] = std::string("Middle") + std::to_string(i);
        records.push_back(std::move(r));
    }
    return records;
}

struct Row {
    std::string sn, name, cls, status;
};

std::vector<Row> plainRows(const Json& records)
{
    std::vector<Row> rows;
    int i = 0;
    for (const Json& r : records) {
        const auto part = [&](const char* k) { return r.contains(k) ? r[k].get<std::string>() : std::string(); };
        rows.push_back({std::to_string(++i), part("first_name") + " " + part("middle_name") + " " + part("last_name"),
            part("class_name"), part("status") == "1" ? "Active" : "Inactive"});
    }
    return rows;
}

std::string csvField(const std::string& s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

void referenceCsv(const std::vector<Row>& rows, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "S/N,Student Name,Class,Status";
    for (const Row& r : rows)
        out << "\r\n" << r.sn << ',' << csvField(r.name) << ',' << csvField(r.cls) << ',' << r.status;
}

void referenceXlsx(const std::vector<Row>& rows, const std::string& path)
{
    lxw_workbook* book = workbook_new(path.c_str());
    workbook_add_worksheet(book, "Sheet1");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Students");
    const char* heading[] = {"S/N", "Student Name", "Class", "Status"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), heading[c], nullptr);
    lxw_row_t n = 1;
    for (const Row& r : rows) {
        worksheet_write_string(sheet, n, 0, r.sn.c_str(), nullptr);
        worksheet_write_string(sheet, n, 1, r.name.c_str(), nullptr);
        worksheet_write_string(sheet, n, 2, r.cls.c_str(), nullptr);
        worksheet_write_string(sheet, n, 3, r.status.c_str(), nullptr);
        ++n;
    }
    workbook_close(book);
}

void referencePdf(const std::vector<Row>& rows, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(56.69, 56.69, 56.69, 56.69), QPageLayout::Point));
    QPainter p(&writer);
    QFont font(documents::textFontFamily());
    font.setPointSizeF(12);
    p.setFont(font);
    const double width = 841.89 - 2 * 56.69;
    const double column = width / 4;
    const double line = 22;
    double y = 0;
    for (const Row& r : rows) {
        if (y + line > 595.28 - 2 * 56.69) {
            writer.newPage();
            y = 0;
        }
        const QString cells[] = {QString::fromStdString(r.sn), QString::fromStdString(r.name),
            QString::fromStdString(r.cls), QString::fromStdString(r.status)};
        for (int c = 0; c < 4; ++c)
            p.drawText(QPointF(c * column + 5, y + 16), cells[c]);
        y += line;
    }
    p.end();
}

// One case in this process: "<ms> <peak KiB>" on stdout.
int runCase(const QString& name)
{
    QTemporaryDir dir;
    config().documentsPath = dir.path();
    const QString folder = dir.path() + QStringLiteral("/brackenloft-exports");
    QDir().mkpath(folder);
    const Json records = syntheticStudents();
    const std::vector<Row> rows = plainRows(records);
    documents::textFontFamily(); // both PDF cases find the font registered
    QElapsedTimer timer;
    timer.start();
    // Each export to its end, as the register page writes it (the PDF is built over turns of
    // the event loop).
    const auto exportAs = [&records](RegisterFormat format) {
        return QCoro::waitFor(documents::writeRegister(StudentExportService::report(records), format,
                                                       StudentExportService::kFileStem));
    };
    if (name == QLatin1String("csv"))
        exportAs(RegisterFormat::Csv);
    else if (name == QLatin1String("xlsx"))
        exportAs(RegisterFormat::Xlsx);
    else if (name == QLatin1String("pdf"))
        exportAs(RegisterFormat::Pdf);
    else if (name == QLatin1String("csv-ref"))
        referenceCsv(rows, (folder + QStringLiteral("/ref.csv")).toStdString());
    else if (name == QLatin1String("xlsx-ref"))
        referenceXlsx(rows, (folder + QStringLiteral("/ref.xlsx")).toStdString());
    else if (name == QLatin1String("pdf-ref"))
        referencePdf(rows, folder + QStringLiteral("/ref.pdf"));
    else
        return 2;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QStringList written = QDir(folder).entryList(QDir::Files);
    if (written.size() != 1)
        return 3;
    printf("%.3f %ld %lld\n", ms, peakKiB(), QFileInfo(folder + QLatin1Char('/') + written.first()).size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--case") {
        QGuiApplication app(argc, argv);
        try {
            return runCase(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;
    printf("%d students, %d runs per case; median time, peak resident memory of the case's process, file size\n",
        kStudents, runs);
    for (const char* format : {"csv", "xlsx", "pdf"}) {
        const QString ours = QString::fromLatin1(format);
        const Result a = measure(ours, runs);
        const Result b = measure(ours + QStringLiteral("-ref"), runs);
        printf("%-4s ours %9.1f ms %8ld KiB %9lld B | reference %9.1f ms %8ld KiB %9lld B | ratio of medians %.2f\n",
            format, a.median(), a.peak, a.last.value(2).toLongLong(), b.median(), b.peak, b.last.value(2).toLongLong(),
            b.median() > 0 ? a.median() / b.median() : 0.0);
    }
    return 0;
}

// The drawing of charts as a plug-in: a program without windows loads this module (and Qt with it)
// only when it writes a chart, and hands it the picture to write as an SVG or PNG file.
//
// A program may start the module on a thread of its own (dialmeter_chart_prepare_v1) while it
// gathers the chart's data; that thread is then Qt's main thread: it draws every picture
// (dialmeter_chart_file_v1) and ends the module's application (dialmeter_chart_finish_v1).
#include "chart/ChartPainter.h"
#include "chart/ChartPicture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Qt's PNG quality: 85 asks zlib for its fastest level.
constexpr int kPngQuality = 85;

// The application this module made for a program that had none.
QGuiApplication* ownApplication = nullptr;

// Drawing text needs a Qt application. A program that has none gets one without a display, until
// it ends it (dialmeter_chart_finish_v1); Qt's own notices (a missing runtime directory, say) are
// not that program's to show.
void ensureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Qt takes the options it reads out of the arguments: each application gets them afresh.
    static char name[] = "dialmeter-cli", option[] = "-platform", platform[] = "offscreen";
    static int argc;
    static char* argv[4];
    argc = 3;
    argv[0] = name;
    argv[1] = option;
    argv[2] = platform;
    argv[3] = nullptr;
    ownApplication = new QGuiApplication(argc, argv);
}

// The light palette Qt gives a program without a desktop theme, and a font sized to the picture.
chart::ChartLook fileLook(int height) {
    chart::ChartLook look;
    look.palette = QGuiApplication::palette();
    look.font = QGuiApplication::font();
    look.font.setPixelSize(std::clamp(height / 32, 11, 48));
    return look;
}

std::string write(const chart::ChartFileRequest& request) {
    const chart::ChartLook look = fileLook(request.height);
    const QRectF area(0, 0, request.width, request.height);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (request.kind == chart::FileKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(request.width, request.height));
        svg.setViewBox(area);
        svg.setTitle(QString::fromStdString(request.picture->title));
        QPainter painter(&svg);
        chart::paintChart(painter, area, *request.picture, look);
    } else {
        // No transparency: three channels, and the fastest compression, which still makes a
        // picture of flat colours small.
        QImage image(request.width, request.height, QImage::Format_RGB32);
        image.fill(look.palette.color(QPalette::Base));
        {
            QPainter painter(&image);
            chart::paintChart(painter, area, *request.picture, look);
        }
        if (!image.save(&buffer, "PNG", kPngQuality))
            return {};
    }
    return buffer.data().toStdString();
}

} // namespace

// Makes the application and looks up the faces of a file's fonts (the system's font list is read on
// the first look-up), so that the first picture finds them ready.
extern "C" __attribute__((visibility("default"))) void dialmeter_chart_prepare_v1() {
    ensureApplication();
    QFont font = fileLook(chart::ChartFileRequest{}.height).font;
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("0"));
    font.setBold(true);
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("0"));
}

// Ends the application this module made, on the thread that made it; a later picture makes another.
extern "C" __attribute__((visibility("default"))) void dialmeter_chart_finish_v1() {
    delete std::exchange(ownApplication, nullptr);
}

extern "C" __attribute__((visibility("default"))) void
dialmeter_chart_file_v1(const chart::ChartFileRequest* request, chart::ChartFileAnswer* answer) {
    if (request->picture == nullptr || request->width < 1 || request->height < 1) {
        answer->error = "nothing to draw";
        return;
    }
    ensureApplication();
    answer->bytes = write(*request);
    if (answer->bytes.empty())
        answer->error = "the picture could not be made";
}

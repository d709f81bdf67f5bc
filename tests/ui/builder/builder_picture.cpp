// Shows the main window with a builder of three joined tables of a database, for a picture of
// the builder. Usage: builder_picture DATABASE SETTINGS-FOLDER. Prints "ready" once everything
// is on the screen and stays until it is ended.
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <iostream>

#include "builder/table_catalogue.h"
#include "services/data/data_module.h"
#include "ui/builder/builder_canvas.h"
#include "ui/builder/builder_window.h"
#include "ui/builder/table_box_widget.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_main_notifier.h"

using namespace tabellon;

namespace {

// Placed where the canvas puts a new box, as the Insert key does.
TableBoxWidget& Place(BuilderCanvas& canvas, DataModule& data, const std::string& table,
                      const std::vector<int>& checked) {
    // The field names are read from the database; a null box means the table was not placed, and
    // with no box there is no picture, so the program ends with 1.
    TableBoxWidget* box = canvas.AddTableBox(table, builder::FieldNames(data, table));
    if (box == nullptr) {
        std::cerr << "cannot place " << table << "\n";
        std::exit(1);
    }
    // Row 0 is the all-fields row, so these row numbers count columns from 1.
    for (int row : checked) box->List().item(row)->setCheckState(Qt::Checked);
    return *box;
}

void Join(BuilderCanvas& canvas, TableBoxWidget& a, const std::string& fieldA, TableBoxWidget& b,
          const std::string& fieldB) {
    // The model joins the rows that are current in the two boxes, so both rows are set first.
    a.List().setCurrentRow(a.Box()->IndexOf(fieldA));
    b.List().setCurrentRow(b.Box()->IndexOf(fieldB));
    canvas.Model().LinkFields(*a.Box(), *b.Box());
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Ends with 2 for wrong arguments, apart from the 1 used for a table that cannot be placed.
    if (argc < 3) {
        std::cerr << "usage: builder_picture DATABASE SETTINGS-FOLDER\n";
        return 2;
    }
    QtErrorReporter reporter;
    DataModule data(reporter);
    const std::string folder = argv[2];
    AppContext context;
    MainWindow window(data, context, folder + "/tabellon.ini", folder);
    QtMainNotifier notifier(window);
    data.SetNotifier(&notifier);
    data.DatabaseFile = argv[1];
    data.DriverLibrary = "libsqlite3.so.0";
    // Connecting goes straight to the data module, so no dialog is shown and waits for an answer.
    window.Dialogs().Connect = [&data] { return data.Connect(); };
    window.show();
    window.activateWindow();

    // The builder is built half a second after start, once the main window is on the screen.
    QTimer::singleShot(500, [&] {
        // The builder offers the picker when it first opens; an empty answer keeps it from placing
        // anything or waiting for input.
        DefaultBuilderDialogs().PickTable = [](QWidget*, QPoint, const auto&) {
            return PickedTable{};
        };
        QMdiSubWindow* frame = OpenBuilderWindow(window.Area(), data, nullptr);
        auto& canvas = qobject_cast<BuilderWindow*>(frame->widget())->Canvas();
        TableBoxWidget& customers = Place(canvas, data, "customers", {2, 3});
        TableBoxWidget& orders = Place(canvas, data, "orders", {3, 5});
        TableBoxWidget& items = Place(canvas, data, "items", {3, 4});
        Join(canvas, customers, "customer_id", orders, "customer_id");
        Join(canvas, orders, "order_id", items, "order_id");
        // The second relation, orders to items, turns into a left join, so that both kinds of join
        // line show.
        canvas.Model().FinishEditJoin(*canvas.Model().Relations()[1], builder::JoinOutcome::Ok,
                                      builder::kLeftJoin);
        customers.List().setCurrentRow(2);
        // Another half second gives the boxes and lines time to be painted before a caller takes
        // the picture.
        QTimer::singleShot(500, [] { std::cout << "ready" << std::endl; });
    });
    return QApplication::exec();
}

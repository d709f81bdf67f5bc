#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/builder_model.h"

namespace tabellon::builder::testing {

// Records what the model asks the window to mirror, one line per call.
class RecordingListener : public BuilderListener {
  public:
    void RelationAdded(const Relation& r) override { calls.push_back("added " + r.Clause); }
    void RelationChanged(const Relation& r) override { calls.push_back("changed " + r.Clause); }
    void RelationRemoved(const Relation& r) override { calls.push_back("removed " + r.Clause); }
    void BoxClosed(const TableBox& box, bool deferred) override {
        calls.push_back((deferred ? "release " : "destroy ") + box.Table());
    }
    std::vector<std::string> calls;
};

// A model with three tables at hand: customers, their orders and the orders' items.
class BuilderTest : public ::testing::Test {
  protected:
    TableBox& Place(const std::string& table, const std::vector<std::string>& fields) {
        TableBox* box = model.AddTableBox(table, fields);
        EXPECT_NE(box, nullptr) << table;
        return *box;
    }
    TableBox& PlaceCustomers() { return Place("customers", {"id", "name", "city"}); }
    TableBox& PlaceOrders() { return Place("orders", {"id", "cust_id", "total"}); }
    TableBox& PlaceItems() { return Place("items", {"id", "order_id", "qty"}); }

    // A drop of the row named from onto the row named to, as the canvas makes it.
    Relation* Drag(TableBox& source, const std::string& from, TableBox& target,
                   const std::string& to) {
        source.Select(source.IndexOf(from));
        target.Select(target.IndexOf(to));
        return model.LinkFields(source, target);
    }
    // The three tables joined customers.id -> orders.cust_id, orders.id -> items.order_id.
    struct Joined {
        TableBox& customers;
        TableBox& orders;
        TableBox& items;
        Relation* first;
        Relation* second;
    };
    Joined JoinThree() {
        TableBox& customers = PlaceCustomers();
        TableBox& orders = PlaceOrders();
        TableBox& items = PlaceItems();
        Relation* first = Drag(customers, "id", orders, "cust_id");
        Relation* second = Drag(orders, "id", items, "order_id");
        return {customers, orders, items, first, second};
    }
    void Check(TableBox& box, const std::string& field) {
        box.SetChecked(box.IndexOf(field), true);
    }
    std::vector<std::string> Clauses() const {
        std::vector<std::string> clauses;
        for (const auto& relation : model.Relations()) clauses.push_back(relation->Clause);
        return clauses;
    }

    RecordingListener listener;
    BuilderModel model{&listener};
};

}  // namespace tabellon::builder::testing

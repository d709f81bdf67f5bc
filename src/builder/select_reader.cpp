// Reading a SELECT back into boxes, ticks and relations.
#include "builder/select_reader.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "text/text_util.h"
#include "builder/select_tokens.h"

namespace tabellon::builder {

namespace {

// Thrown only by Refuse, after refusal_ holds the message, and caught only in Read, so a check at
// any depth abandons the whole read and leaves one message.
struct Refused {};

// Words that may follow a table or a join and are not names.
const std::initializer_list<std::string_view> kAfterTable = {
    "JOIN",  "INNER",  "LEFT",      "RIGHT",  "FULL",  "CROSS",   "NATURAL",
    "ON",    "USING",  "WHERE",     "GROUP",  "ORDER", "HAVING",  "LIMIT",
    "UNION", "EXCEPT", "INTERSECT", "WINDOW", "OUTER", "INDEXED", "NOT"};

// Reads one statement in a single pass: tokens are cut at construction, next_ walks them forward,
// and each stage fills items_, tables_ or read_ for the stages after it.
class Reader {
  public:
    // unclosed_ is declared before tokens_, so its default is set first and the position Tokenize
    // writes into it is kept.
    Reader(std::string_view sql, const TableLookup& lookup)
        : sql_(sql), lookup_(lookup), tokens_(Tokenize(sql, unclosed_)) {}

    // The stages must run in this order because each one starts at the token where the one before
    // stopped, and Resolve needs the columns, tables, joins and tail bounds. On a refusal a fresh
    // ReadSelect carrying only the message is returned, so half-read tables or joins never reach
    // the caller.
    ReadSelect Read() {
        try {
            // Checked before any parsing, so the message points at where the quote or comment
            // opens rather than at a later token that only looks wrong because of it.
            if (unclosed_ != std::string_view::npos)
                Refuse("a quote or comment that is never closed", unclosed_);
            ReadColumns();
            ReadTables();
            ReadTail();
            Resolve();
        } catch (const Refused&) {
            ReadSelect refused;
            refused.refusal = refusal_;
            return refused;
        }
        return std::move(read_);
    }

  private:
    // One entry of the select list as written, before it is matched to a table; at is its byte
    // offset, used for messages.
    struct Item {
        std::size_t at;
        bool star = false;
        std::string table;  // empty when the column is not qualified
        std::string field;
        std::string alias;
        bool hasAlias = false;
    };

    const Token* Peek() const { return next_ < tokens_.size() ? &tokens_[next_] : nullptr; }
    // At the end of the tokens this is sql_.size(), so Refuse finds an empty excerpt and the
    // message gets no ": ..." part.
    std::size_t Here() const { return Peek() ? Peek()->begin : sql_.size(); }
    bool At(std::initializer_list<std::string_view> words) const {
        return Peek() && IsOneOf(*Peek(), words);
    }
    bool AtSymbol(char symbol) const {
        return Peek() && Peek()->kind == TokenKind::Symbol && Peek()->text[0] == symbol;
    }
    // A ";" counts as the end, so a trailing semicolon ends the select list, the joins and the
    // tail alike.
    bool AtEnd() const { return Peek() == nullptr || AtSymbol(';'); }

    // Builds the message from what and up to 40 bytes of the text starting at `at`, then unwinds
    // to Read.
    [[noreturn]] void Refuse(std::string_view what, std::size_t at) {
        refusal_ = "The builder cannot show " + std::string(what);
        std::string excerpt(TrimText(sql_.substr(std::min(at, sql_.size()))));
        if (excerpt.size() > 40) {
            std::size_t cut = 40;
            while (cut > 0 && (static_cast<unsigned char>(excerpt[cut]) & 0xC0) == 0x80) --cut;
            excerpt = excerpt.substr(0, cut) + "...";
        }
        // Line breaks and tabs become spaces so the message stays on one line.
        for (char& c : excerpt) {
            if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        }
        if (!excerpt.empty()) refusal_ += ": " + excerpt;
        throw Refused{};
    }

    // Consumes the word only when it matches; `at` is the start of the construct being read, not
    // the failing token, so the excerpt shows the whole clause.
    void Expect(std::string_view word, std::string_view what, std::size_t at) {
        if (!At({word})) Refuse(what, at);
        ++next_;
    }
    void ExpectSymbol(char symbol, std::string_view what, std::size_t at) {
        if (!AtSymbol(symbol)) Refuse(what, at);
        ++next_;
    }
    // A name, quoted or not.
    std::string Name(std::string_view what, std::size_t at) {
        // Accepts a bare word or a quoted name.
        const Token* token = Peek();
        if (token == nullptr || (token->kind != TokenKind::Word && token->kind != TokenKind::Name))
            Refuse(what, at);
        ++next_;
        return token->text;
    }

    // Reads `SELECT item [, item]* FROM` and stops with next_ just past FROM.
    void ReadColumns() {
        if (!At({"SELECT"})) Refuse("anything but a SELECT", Here());
        ++next_;
        if (At({"DISTINCT", "ALL"})) Refuse("SELECT DISTINCT or ALL", Here());
        for (;;) {
            Item item;
            item.at = Here();
            if (AtSymbol('*')) {
                item.star = true;
                ++next_;
            } else {
                std::string name = Name("the column", item.at);
                if (AtSymbol('.')) {
                    ++next_;
                    item.table = std::move(name);
                    if (AtSymbol('*')) {
                        item.star = true;
                        ++next_;
                    } else {
                        item.field = Name("the column", item.at);
                    }
                } else {
                    item.field = std::move(name);
                }
            }
            const Token* alias = Peek();
            if (At({"AS"})) {
                ++next_;
                item.alias = Name("the column", item.at);
                item.hasAlias = true;
            } else if (alias && !At({"FROM"}) &&
                       (alias->kind == TokenKind::Word || alias->kind == TokenKind::Name)) {
                item.alias = Name("the column", item.at);
                item.hasAlias = true;
            }
            // A star cannot carry an alias.
            if (item.star && item.hasAlias) Refuse("the column", item.at);
            items_.push_back(std::move(item));
            if (AtSymbol(',')) {
                ++next_;
                continue;
            }
            if (At({"FROM"})) break;
            // The list ended on neither a comma nor FROM: at the end of the text the FROM is
            // missing; otherwise the message points at the last item read.
            Refuse(AtEnd() ? "a SELECT without FROM" : "the column", items_.back().at);
        }
        ++next_;
    }

    // The table named here, looked up in the catalogue and in those already read.
    void ReadTable() {
        const std::size_t at = Here();
        const std::string name = Name("the table", at);
        if (AtSymbol('.')) Refuse("a table in another schema", at);
        // An empty lookup finds no table, so every table is refused.
        std::optional<CatalogueTable> table = lookup_ ? lookup_(name) : std::nullopt;
        if (!table) Refuse("a table the database does not hold", at);
        // Compared by the catalogue's spelling, so the same table named again in another letter
        // case still counts as joined twice.
        if (TableIndex(table->name) >= 0) Refuse("a table joined a second time", at);
        if (AtSymbol(',')) Refuse("a list of tables", Here());
        if (AtSymbol('(')) Refuse("the table", at);
        // Any quoted name, AS, or word outside kAfterTable after the table is read as an alias. In
        // "FROM t x WHERE", x is such a word and the read is refused.
        if (Peek() && (Peek()->kind == TokenKind::Name ||
                       (Peek()->kind == TokenKind::Word && !At(kAfterTable)) || At({"AS"}))) {
            Refuse("a table alias", at);
        }
        tables_.push_back(std::move(*table));
        // tableAt_ runs parallel to tables_, so a later refusal can point at where the table was
        // named.
        tableAt_.push_back(at);
    }

    int TableIndex(std::string_view name) const {
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            if (AsciiEqualNoCase(tables_[i].name, name)) return static_cast<int>(i);
        }
        return -1;
    }

    // Reads the master table, then `[INNER | LEFT [OUTER] | CROSS] JOIN table`, with ON conditions
    // joined by AND for every join but CROSS.
    void ReadTables() {
        ReadTable();
        bool afterOn = false;
        for (;;) {
            // These clauses are left for ReadTail.
            if (AtEnd() || At({"WHERE", "GROUP", "ORDER"})) return;
            const std::size_t at = Here();
            if (At({"HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"}))
                Refuse("the clause", at);
            // After an ON's conditions only a new join may follow: in "ON a.x = b.y OR ..." the OR
            // is refused as the condition. RIGHT, FULL and NATURAL pass this check but are never
            // consumed, so the Expect below refuses them as the join.
            if (afterOn && !At({"INNER", "LEFT", "CROSS", "JOIN", "RIGHT", "FULL", "NATURAL"}))
                Refuse("the condition", at);
            afterOn = false;
            // A plain JOIN is read as an inner join.
            int kind = kInnerJoin;
            bool cross = false;
            if (At({"INNER"})) {
                ++next_;
            } else if (At({"LEFT"})) {
                ++next_;
                if (At({"OUTER"})) ++next_;
                kind = kLeftJoin;
            } else if (At({"CROSS"})) {
                ++next_;
                cross = true;
            }
            Expect("JOIN", "the join", at);
            ReadTable();
            if (cross) continue;
            Expect("ON", "a join without ON", at);
            do {
                ReadCondition(kind);
            } while (At({"AND"}) && (++next_, true));
            afterOn = true;
        }
    }

    // table.field = table.field, in brackets or not, between the table just joined and one
    // joined before it.
    void ReadCondition(int kind) {
        const std::size_t at = Here();
        const bool bracket = AtSymbol('(');
        if (bracket) ++next_;
        // Resolves `table.field` against the tables read so far, returning the table's index and
        // the catalogue's spelling. If no field matches, the lambda ends in Refuse, which never
        // returns.
        const auto side = [&]() {
            std::string table = Name("the condition", at);
            ExpectSymbol('.', "the condition", at);
            std::string field = Name("the condition", at);
            const int index = TableIndex(table);
            if (index < 0) Refuse("the condition", at);
            const CatalogueTable& known = tables_[static_cast<std::size_t>(index)];
            for (const std::string& each : known.fields) {
                if (AsciiEqualNoCase(each, field)) return std::pair{index, Side{known.name, each}};
            }
            Refuse("the condition", at);
        };
        auto [left, a] = side();
        ExpectSymbol('=', "the condition", at);
        auto [right, b] = side();
        if (bracket) ExpectSymbol(')', "the condition", at);
        const int joined = static_cast<int>(tables_.size()) - 1;
        // Exactly one side must be the table just joined. With tables t0, t1 and t2 read, joined
        // is 2: t2.x = t0.y passes, t1.x = t0.y is refused (neither side) and t2.x = t2.y is
        // refused (both sides).
        if ((left == joined) == (right == joined)) Refuse("the condition", at);
        // Only one condition is allowed per pair of tables, whichever side each table stands on.
        for (const ReadSelect::Join& join : read_.joins) {
            const bool same = (AsciiEqualNoCase(join.a.table, a.table) &&
                               AsciiEqualNoCase(join.b.table, b.table)) ||
                              (AsciiEqualNoCase(join.a.table, b.table) &&
                               AsciiEqualNoCase(join.b.table, a.table));
            if (same) Refuse("a second condition between the same two tables", at);
        }
        read_.joins.push_back({std::move(a), std::move(b), kind});
    }

    // The text of a clause up to the next clause at the same depth of brackets.
    std::string Body(std::size_t keywordAt, bool grouping) {
        const std::size_t first = next_;
        int depth = 0;
        while (Peek()) {
            if (AtSymbol('(')) ++depth;
            if (AtSymbol(')')) --depth;
            if (depth == 0 && (AtSymbol(';') ||
                               At({"WHERE", "GROUP", "ORDER", "LIMIT", "UNION", "EXCEPT",
                                   "INTERSECT", "WINDOW"}) ||
                               (!grouping && At({"HAVING"})))) {
                break;
            }
            ++next_;
        }
        if (next_ == first) Refuse("the clause", keywordAt);
        // Slices the original text from the first token to the last, so blanks and comments inside
        // the clause are kept as written.
        const std::size_t begin = tokens_[first].begin;
        const std::size_t end = tokens_[next_ - 1].end;
        return std::string(sql_.substr(begin, end - begin));
    }

    // Accepts WHERE, GROUP BY and ORDER BY, each at most once and in that order, so "ORDER BY x
    // WHERE y" or a second WHERE is refused. tailFrom_ and tailTo_ mark the tail's tokens for
    // NamedInTail.
    void ReadTail() {
        tailFrom_ = next_;
        int stage = 0;  // WHERE, GROUP BY and ORDER BY, each once and in that order
        while (!AtEnd()) {
            const std::size_t at = Here();
            if (At({"WHERE"}) && stage < 1) {
                ++next_;
                read_.tail.where = Body(at, false);
                stage = 1;
            } else if (At({"GROUP"}) && stage < 2) {
                ++next_;
                Expect("BY", "the clause", at);
                read_.tail.groupBy = Body(at, true);
                stage = 2;
            } else if (At({"ORDER"}) && stage < 3) {
                ++next_;
                Expect("BY", "the clause", at);
                read_.tail.orderBy = Body(at, false);
                stage = 3;
            } else {
                Refuse("the clause", at);
            }
        }
        tailTo_ = next_;
        // One ";" may close the statement; any token after it is refused.
        if (AtSymbol(';')) ++next_;
        if (Peek()) Refuse("a second statement", Here());
    }

    // Returns 1 for the table's first field, matching the rows in ReadSelect::checked, or -1 when
    // the table has no such field.
    int FieldRow(int table, std::string_view field) const {
        const auto& fields = tables_[static_cast<std::size_t>(table)].fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (AsciiEqualNoCase(fields[i], field)) return static_cast<int>(i) + 1;
        }
        return -1;
    }

    // One concrete field of the output; a star item expands into several of these, all pointing
    // back to the same Item.
    struct Column {
        int table;
        int row;
        const Item* item;
    };

    // A bare star expands over every table in text order, a qualified star over its one table, and
    // a bare name must belong to exactly one table.
    std::vector<Column> Columns() {
        std::vector<Column> columns;
        for (const Item& item : items_) {
            int table = -1;
            if (!item.table.empty()) {
                table = TableIndex(item.table);
            } else if (item.star) {
                for (std::size_t t = 0; t < tables_.size(); ++t) {
                    for (std::size_t r = 1; r <= tables_[t].fields.size(); ++r) {
                        columns.push_back({static_cast<int>(t), static_cast<int>(r), &item});
                    }
                }
                continue;
            } else {
                for (std::size_t t = 0; t < tables_.size(); ++t) {
                    if (FieldRow(static_cast<int>(t), item.field) < 0) continue;
                    // A bare name found in a second table is ambiguous and refused.
                    if (table >= 0) Refuse("a column that more than one table has", item.at);
                    table = static_cast<int>(t);
                }
            }
            // An unknown qualifier gives -1 from TableIndex and is refused here.
            if (table < 0) Refuse("the column", item.at);
            if (item.star) {
                const auto count = tables_[static_cast<std::size_t>(table)].fields.size();
                for (std::size_t r = 1; r <= count; ++r) {
                    columns.push_back({table, static_cast<int>(r), &item});
                }
                continue;
            }
            const int row = FieldRow(table, item.field);
            if (row < 0) Refuse("the column", item.at);
            columns.push_back({table, row, &item});
        }
        return columns;
    }

    // Matches any word or quoted name in the tail, not only uses as a column, so the check leans
    // towards refusing.
    bool NamedInTail(std::string_view name) const {
        for (std::size_t i = tailFrom_; i < tailTo_; ++i) {
            const Token& token = tokens_[i];
            if ((token.kind == TokenKind::Word || token.kind == TokenKind::Name) &&
                AsciiEqualNoCase(token.text, name)) {
                return true;
            }
        }
        return false;
    }

    // Fixes the box order, the ticked rows per box and the table list, refusing anything the
    // builder would write differently.
    void Resolve() {
        const std::vector<Column> columns = Columns();
        // The builder qualifies every column once more than one table is in.
        const bool joined = !read_.joins.empty() || tables_.size() > 1;
        // Boxes: the master, then tables in the order their columns come, then the rest.
        std::vector<int> order = {0};
        // Appends a table to order only once. With tables t0, t1 and t2 and columns taken from t2
        // and then t1, order is [0, 2, 1] and box is [0, 2, 1].
        auto place = [&](int table) {
            if (std::find(order.begin(), order.end(), table) == order.end()) order.push_back(table);
        };
        for (const Column& column : columns) place(column.table);
        for (int t = 0; t < static_cast<int>(tables_.size()); ++t) place(t);
        std::vector<int> box(tables_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            box[static_cast<std::size_t>(order[i])] = static_cast<int>(i);

        // The builder writes the columns box by box, each box's in its own order.
        read_.checked.assign(tables_.size(), {});
        // Successive (box, row) pairs must strictly increase: columns go box by box, each box's
        // rows in catalogue order, with none repeated. Reading t0 row 3 and then t0 row 2 is
        // refused, as is t0.* followed by one of t0's fields again.
        std::pair<int, int> last{-1, -1};
        for (const Column& column : columns) {
            const std::pair<int, int> here{box[static_cast<std::size_t>(column.table)], column.row};
            if (here <= last) Refuse("the order of the columns", column.item->at);
            last = here;
            // checked is indexed by box position, matching the order of read_.tables.
            read_.checked[static_cast<std::size_t>(here.first)].push_back(column.row);
            const Item& item = *column.item;
            if (!item.hasAlias) continue;
            const CatalogueTable& table = tables_[static_cast<std::size_t>(column.table)];
            const std::string builders =
                joined ? table.name + "_" + table.fields[static_cast<std::size_t>(column.row - 1)]
                       : std::string();
            const std::string& field = table.fields[static_cast<std::size_t>(column.row - 1)];
            // BuildSelect writes only the table_field alias, and only when names are qualified.
            // Any other alias is lost on rewrite, so it is refused whenever the tail names it.
            if (!AsciiEqualNoCase(item.alias, builders) && !AsciiEqualNoCase(item.alias, field) &&
                NamedInTail(item.alias))
                Refuse("an alias that a later clause uses", item.at);
        }
        // Tables that no join links stand for all their rows, which the builder shows only
        // beside linked tables, and never for a box that nothing uses.
        for (std::size_t t = 1; t < tables_.size(); ++t) {
            const bool linked = std::any_of(
                read_.joins.begin(), read_.joins.end(), [&](const ReadSelect::Join& join) {
                    return join.a.table == tables_[t].name || join.b.table == tables_[t].name;
                });
            if (!linked && read_.checked[static_cast<std::size_t>(box[t])].empty())
                Refuse("a table that no join links", tableAt_[t]);
        }
        // read_.tables ends up in box order, the same order as checked.
        for (int t : order) read_.tables.push_back(tables_[static_cast<std::size_t>(t)]);
    }

    std::string_view sql_;
    const TableLookup& lookup_;
    std::size_t unclosed_ = std::string_view::npos;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    std::size_t tailFrom_ = 0;
    std::size_t tailTo_ = 0;
    std::vector<Item> items_;
    std::vector<CatalogueTable> tables_;  // in the order the text names them
    std::vector<std::size_t> tableAt_;
    std::string refusal_;
    ReadSelect read_;
};

}  // namespace

// Each call uses its own Reader, which holds sql and lookup only for the length of the call.
ReadSelect ReadBuilderSelect(std::string_view sql, const TableLookup& lookup) {
    return Reader(sql, lookup).Read();
}

// `place` may return null to skip a table; that table's ticks and every join touching it are then
// skipped as well.
void PlaceRead(const ReadSelect& read, BuilderModel& model,
               const std::function<TableBox*(const CatalogueTable&)>& place) {
    // Keyed by the catalogue's spelling, which both the tables and the joins carry.
    std::map<std::string, TableBox*> boxes;
    for (std::size_t t = 0; t < read.tables.size(); ++t) {
        TableBox* box = place(read.tables[t]);
        if (box == nullptr) continue;
        boxes[read.tables[t].name] = box;
        for (int row : read.checked[t]) box->SetChecked(row, true);
    }
    for (const ReadSelect::Join& join : read.joins) {
        const auto a = boxes.find(join.a.table);
        const auto b = boxes.find(join.b.table);
        if (a == boxes.end() || b == boxes.end()) continue;
        // LinkFields works on the field selected in each box, so the two join fields are selected
        // first and the selections are cleared afterwards.
        a->second->Select(a->second->IndexOf(join.a.field));
        b->second->Select(b->second->IndexOf(join.b.field));
        Relation* relation = model.LinkFields(*a->second, *b->second);
        a->second->Select(-1);
        b->second->Select(-1);
        // Only joins of another kind than inner are passed to FinishEditJoin, with their kind.
        if (relation != nullptr && join.kind != kInnerJoin)
            model.FinishEditJoin(*relation, JoinOutcome::Ok, join.kind);
    }
    model.SetTail(read.tail);
}

}  // namespace tabellon::builder

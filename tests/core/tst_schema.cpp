/*
 * Runs the schema script against a test database and compares what the server then holds with
 * fixed expectations. kTables describes the tables and drives the layout, emptiness and snapshot
 * checks, while the seeded rows are compared as text written out next to their queries.
 * initTestCase() builds the database once and the tests share it, so they depend on their order:
 * the read-only checks come first, then the tests that run the script again and delete rows. The
 * last test looks mainly at the script text itself, with the database name filled in.
 */
#include "kvbuildconfig.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvschema.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// The schema's tables as a new installation must have them. Columns: name, type, " NN" for
// NOT NULL, " =v" for a declared default other than NULL, " AI" for auto-increment. Keys:
// PRI(...) and UNI(...) (key names are free).
struct ExpectedTable {
    // Goes unquoted into the SQL of snapshot() and seeds_data() and serves as the tag of the
    // layout test row, so it must be a plain ASCII identifier.
    const char* name;
    // Compared as one string with the text layout() builds, so column order, the "; " between
    // columns and the order of the marks (NN, then =v, then AI) all count. For example, a bigint
    // that is NOT NULL with default 0 must read "f_count bigint(20) NN =0". Where the text is
    // split over several literals, the space after the semicolon has to stay inside the quotes.
    const char* columns;
    // IDX(...) stands for an index that is not unique. Keys may come in any order, but the columns
    // inside the brackets must follow the order in the index. layout() splits this text at spaces,
    // so use exactly one space between keys and none inside the brackets.
    const char* keys;
};

// Entries may stand in any order, because tables() sorts them before comparing. A new table needs
// an entry here and a higher count in both tables() and scriptText(). If the script puts rows into
// it, its name also belongs in the seeded list of seeds_data(), otherwise a test row expects it to
// be empty.
static const ExpectedTable kTables[] = {
    { "t_user",
        "f_autoid bigint(20) NN AI; f_loginname varchar(10) NN; f_username varchar(10); f_password varchar(32); "
        "f_userpowerhash varchar(32); f_usertoken varchar(32)",
        "PRI(f_autoid) UNI(f_loginname)" },
    { "t_power", "f_powerid varchar(50) NN; f_powername varchar(50); f_order int =0", "PRI(f_powerid)" },
    { "t_userpower", "f_loginname varchar(10) NN; f_powerid varchar(50) NN", "PRI(f_loginname,f_powerid)" },
    { "t_accounttype",
        "f_typeid bigint(20) NN AI; f_typename varchar(50); f_typeremark varchar(50); f_parent int =0; "
        "f_order int =0; f_system int =0",
        "PRI(f_typeid)" },
    { "t_accounts",
        "f_id bigint(20) NN AI; f_type bigint(20); f_amount int; f_remark varchar(500); f_loginname varchar(10); "
        "f_username varchar(10); f_time datetime; f_state bigint(20) =0",
        "PRI(f_id) IDX(f_time) IDX(f_type,f_time)" },
    { "t_accountstate", "f_id bigint(20) NN; f_statename varchar(10)", "PRI(f_id) UNI(f_id)" },
    { "t_useroperatelog",
        "f_id bigint(20) NN AI; f_content varchar(100); f_loginname varchar(10); f_username varchar(10); "
        "f_time datetime",
        "PRI(f_id) IDX(f_time)" },
    { "t_staffs",
        "f_id bigint(20) NN AI; f_username varchar(10); f_unamefirstpinyin varchar(10); f_workerno varchar(10); "
        "f_sex bigint(20) =0; f_idnumber varchar(18); f_phone varchar(40); f_address varchar(50); "
        "f_password varchar(32); f_usertoken varchar(32); f_salarymin int =0; f_salarybase int =0; "
        "f_salaryallowance int =0; f_salaryoverhour int =0; f_salaryfoodfee int =0; f_intime datetime; "
        "f_addtime datetime; f_enable int =1",
        "PRI(f_id) UNI(f_username)" },
    { "t_sex", "f_id bigint(20) NN; f_sex varchar(2)", "PRI(f_id) UNI(f_id)" },
    { "t_config", "f_id varchar(20) NN; f_configvalue varchar(500)", "PRI(f_id) UNI(f_id)" },
    { "t_staffsalarymonth",
        "f_id bigint(20) NN AI; f_month varchar(6) NN; f_addtime datetime; f_completetime datetime; "
        "f_complete int =0",
        "PRI(f_id) UNI(f_month)" },
    { "t_staffsalarys",
        "f_monthid bigint(20) NN; f_staffid bigint(20) NN; f_workdays int =0; f_overhours int =0; "
        "f_salarymin int =0; f_salarybase int =0; f_salaryallowance int =0; f_salarybouns int =0; "
        "f_salarypieces int =0; f_salaryoverhours int =0; f_salaryelseadd int =0; f_salaryfoodfee int =0; "
        "f_borrowdeduct int =0; f_salarycount int =0; f_salarysend int =0; f_addtime datetime; "
        "f_completetime datetime; f_complete int =0; f_remark varchar(100)",
        "PRI(f_monthid,f_staffid) IDX(f_staffid)" },
    { "t_staffdeduct",
        "f_id bigint(20) NN AI; f_monthid bigint(20) =0; f_monthidprepare bigint(20) =0; f_staffid bigint(20) NN; "
        "f_deducttype bigint(20) =0; f_amount int =0; f_time date; f_deducttime datetime; f_addtime datetime; "
        "f_remark varchar(50); f_loginname varchar(10); f_username varchar(10)",
        "PRI(f_id) IDX(f_staffid,f_monthid,f_addtime) IDX(f_monthid)" },
    { "t_staffdeducttype", "f_id bigint(20) NN AI; f_typename varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_typename)" },
    { "t_sofastyles",
        "f_id bigint(20) NN AI; f_stylename varchar(50) NN; f_stylenamepinyin varchar(50); f_width int =0; "
        "f_deepth int =0; f_oneprice int =0; f_addtime datetime; f_remark varchar(100); f_detail varchar(1000); "
        "f_nomoreuse int =0; f_lastusetime datetime; f_usecount bigint(20) =0; f_structureinfo varchar(50)",
        "PRI(f_id) UNI(f_stylename)" },
    { "t_stylecolors",
        "f_id bigint(20) NN AI; f_styleid bigint(20) NN; f_color varchar(20) NN; f_photo varchar(255)",
        "PRI(f_id) UNI(f_styleid,f_color)" },
    { "t_worktype", "f_id bigint(20) NN AI; f_name varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_staffworktype", "f_staffid bigint(20) NN; f_worktypeid bigint(20) NN",
        "PRI(f_staffid,f_worktypeid)" },
    { "t_styleworks",
        "f_id bigint(20) NN AI; f_styleid bigint(20) NN; f_worktypeid bigint(20) NN; f_price int =0; "
        "f_remark varchar(20)",
        "PRI(f_id) UNI(f_styleid,f_worktypeid)" },
    { "t_stylecomponents",
        "f_id bigint(20) NN AI; f_styleid bigint(20) NN; f_componentid bigint(20) NN; f_number int =0; "
        "f_width int =0; f_deepth int =0; f_width2 int =0; f_deepth2 int =0; f_posx int =0; f_posy int =0; "
        "f_computesize int =0; f_adjustfactor int =0; f_parentid bigint(20) =0; f_remark varchar(50)",
        "PRI(f_id)" },
    { "t_sofacomponents",
        "f_id bigint(20) NN AI; f_name varchar(20) NN; f_photo varchar(255); f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_princessdirection",
        "f_id bigint(20) NN AI; f_name varchar(10) NN; f_shortname varchar(5); f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_orders",
        "f_id bigint(20) NN AI; f_orderno varchar(50) NN; f_prices int =0; f_addtime datetime; f_sendtime datetime; "
        "f_styleid bigint(20) =0; f_stylecolorid bigint(20) =0; f_color varchar(50); f_worknumber int =0; "
        "f_width int =0; f_deepth int =0; f_oneprice int =0; f_detail varchar(1000); f_remark varchar(50); "
        "f_state bigint(20) =0; f_userstate bigint(20) =0; f_printcount int =0; f_structureinfo varchar(50)",
        "PRI(f_id) UNI(f_orderno) IDX(f_state,f_addtime) IDX(f_addtime) IDX(f_styleid)" },
    { "t_orderno", "f_yearid bigint(20) NN; f_orderno int NN", "PRI(f_yearid)" },
    { "t_orderworkadjust",
        "f_id bigint(20) NN AI; f_orderid bigint(20) NN; f_worktypeid bigint(20) =0; f_priceadjust int =0",
        "PRI(f_id) IDX(f_orderid)" },
    { "t_orderdetail",
        "f_id bigint(20) NN AI; f_orderid bigint(20) NN; f_detailno varchar(50); f_princessdirection bigint(20) =0; "
        "f_number int =0; f_prices int =0; f_remark varchar(50); f_workcomplete bigint(20) =0; "
        "f_sendoutid bigint(20) =0; f_sendoutdetailid bigint(20) =0; f_customerid bigint(20) NN; "
        "f_randfornew int =0; f_workcompletename varchar(100)",
        "PRI(f_id) IDX(f_orderid,f_workcomplete) IDX(f_customerid) IDX(f_sendoutid)" },
    { "t_orderstate", "f_id bigint(20) NN AI; f_name varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_orderdetailstate", "f_id bigint(20) NN AI; f_name varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_orderdetailwork",
        "f_id bigint(20) NN AI; f_orderid bigint(20) NN; f_orderdetailid bigint(20) NN; f_worknumber int =0; "
        "f_worktypeid bigint(20) =0; f_worktypeprice int =0; f_workprice int =0; f_monthid bigint(20) =0; "
        "f_monthidprepare bigint(20) =0; f_staffid bigint(20) =0; f_staffidprepare bigint(20) =0; "
        "f_addtime datetime; f_workcompletetime datetime; f_loginname varchar(10); f_username varchar(10); "
        "f_workadjustprice int =0",
        "PRI(f_id) IDX(f_orderdetailid) IDX(f_orderid,f_worktypeid,f_staffid) IDX(f_staffid,f_monthid,f_workcompletetime) IDX(f_monthid)" },
    { "t_sendouts",
        "f_id bigint(20) NN AI; f_sendoutno varchar(50) NN; f_customerid bigint(20) NN; f_prices int =0; "
        "f_moneyreceive int =0; f_moneyfree int =0; f_moneyleft int =0; f_addtime datetime; "
        "f_expressno varchar(100); f_recvaddress varchar(100); f_remark varchar(50); f_state bigint(20) =0; "
        "f_printcount int =0; f_userstate bigint(20) =0; f_expresstime datetime",
        "PRI(f_id) UNI(f_sendoutno) IDX(f_state) IDX(f_customerid) IDX(f_addtime)" },
    { "t_sendstate", "f_id bigint(20) NN AI; f_name varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_sendoutno", "f_yearid bigint(20) NN; f_sendoutno int NN", "PRI(f_yearid)" },
    { "t_sendoutdetail",
        "f_id bigint(20) NN AI; f_sendoutid bigint(20) NN; f_orderdetailid bigint(20) =0; "
        "f_sendgoodsbackid bigint(20) =0; f_backgoodsbackid bigint(20) =0; f_goodsname varchar(50); "
        "f_goodstypename varchar(20); f_styleid bigint(20) =0; f_stylecolorid bigint(20) =0; f_color varchar(50); "
        "f_princessdirection bigint(20) =0; f_number int =0; f_oneprice int =0; f_prices int =0; "
        "f_remark varchar(50); f_randfornew int =0; f_sofawidth int =0; f_sofadeepth int =0; "
        "f_packagenumber int =0; f_structureinfo varchar(50); f_detailno varchar(50); f_comebackgoods int =0",
        "PRI(f_id) UNI(f_randfornew) IDX(f_sendoutid) IDX(f_orderdetailid) IDX(f_sendgoodsbackid)" },
    { "t_commongoodsnames", "f_id bigint(20) NN AI; f_name varchar(20) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_sendoutrecvmoney",
        "f_id bigint(20) NN AI; f_sendoutid bigint(20) NN; f_recvmoney int =0; f_totalmoneyleft int =0; "
        "f_addtime datetime; f_loginname varchar(10); f_username varchar(10); f_recvtype bigint(20) =0; "
        "f_remark varchar(20); f_sendgoodsbackid bigint(20) =0; f_customerid bigint(20) NN",
        "PRI(f_id) IDX(f_sendoutid) IDX(f_customerid)" },
    { "t_paymenttype", "f_id bigint(20) NN AI; f_name varchar(10) NN; f_system int =0",
        "PRI(f_id) UNI(f_name)" },
    { "t_goodsback",
        "f_id bigint(20) NN AI; f_sendoutid bigint(20) =0; f_sendoutdetailid bigint(20) NN; "
        "f_customerid bigint(20) NN; f_styleid bigint(20) =0; f_stylecolorid bigint(20) =0; "
        "f_princessdirection bigint(20) =0; f_number int =0; f_oldprices int =0; f_backmoney int =0; "
        "f_receivablemoney int =0; f_goodsname varchar(50); f_goodstypename varchar(20); f_remark varchar(100); "
        "f_backtime datetime; f_reoutid bigint(20) =0; f_reoutdetailid bigint(20) =0; f_randfornew int =0; "
        "f_structureinfo varchar(50); f_apartfrom_backid bigint(20) =0; f_mergeto_backid bigint(20) =0; "
        "f_orderid bigint(20) =0; f_orderdetailid bigint(20) =0; f_color varchar(50); f_width int =0; "
        "f_deepth int =0; f_goodsno varchar(50); f_goodsenable int =1",
        "PRI(f_id) UNI(f_randfornew) IDX(f_goodsenable,f_orderid) IDX(f_customerid) IDX(f_sendoutdetailid) IDX(f_orderdetailid) IDX(f_reoutid)" },
    { "t_customers",
        "f_id bigint(20) NN AI; f_autonumber int =0; f_name varchar(10); f_namepinyin varchar(10); "
        "f_tel varchar(50); f_address varchar(100); f_goodsrecvaddress varchar(100); f_photo varchar(255); "
        "f_remark varchar(50); f_addtime datetime; f_blacklist int =0; f_delete int =0; f_lastusetime datetime; "
        "f_usecount bigint(20) =0; f_advancemoney int =0",
        "PRI(f_id) UNI(f_autonumber) UNI(f_name) IDX(f_delete,f_lastusetime,f_id)" },
    { "t_suppliers",
        "f_id bigint(20) NN AI; f_autonumber int =0; f_name varchar(10); f_namepinyin varchar(10); "
        "f_tel varchar(50); f_address varchar(100); f_photo varchar(255); f_remark varchar(50); "
        "f_addtime datetime; f_blacklist int =0; f_delete int =0; f_lastusetime datetime; f_usecount bigint(20) =0",
        "PRI(f_id) UNI(f_autonumber) UNI(f_name) IDX(f_delete,f_lastusetime,f_id)" },
    { "t_purchasetype",
        "f_typeid bigint(20) NN AI; f_typename varchar(50); f_typeremark varchar(50); f_parent int =0; "
        "f_order int =0; f_system int =0",
        "PRI(f_typeid)" },
    { "t_purchases",
        "f_id bigint(20) NN AI; f_addtime datetime; f_purchasetime datetime; f_supplierid bigint(20) =0; "
        "f_purchasetypeid bigint(20) =0; f_recvgoodsname varchar(50); f_amount int =0; f_payment int =0; "
        "f_totalmoneyleft bigint(20) =0; f_paymenttypeid bigint(20) =0; f_remark varchar(500)",
        "PRI(f_id) IDX(f_supplierid) IDX(f_purchasetime)" },
    { "t_sendoutsprint",
        "f_id bigint(20) NN AI; f_printtime datetime; f_sendoutid bigint(20) NN; f_pdfname varchar(255)",
        "PRI(f_id) IDX(f_sendoutid)" },
    { "t_ordersprint",
        "f_id bigint(20) NN AI; f_printtime datetime; f_orderid bigint(20) NN; f_pdfname varchar(255)",
        "PRI(f_id) IDX(f_orderid)" },
    { "t_customer_advancemoney",
        "f_id bigint(20) NN AI; f_addtime datetime; f_advancetime datetime; f_customerid bigint(20) NN; "
        "f_advancemoney int =0; f_advancemoneycount int =0; f_paymenttypeid bigint(20) =0; f_remark varchar(255)",
        "PRI(f_id) IDX(f_customerid)" },
    { "t_listcounts", "f_name varchar(40) NN; f_count bigint(20) NN =0", "PRI(f_name)" },
};

// Qt Test calls the private slots in the order they are declared, with initTestCase() before all
// others. A slot whose name ends in _data is not a test itself: it fills the table from which the
// slot of the same base name runs once per row.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tables();
    void layout_data();
    void layout();
    void seeds_data();
    void seeds();
    void adminDigests();
    void secondRunChangesNothing();
    // Has to stay behind seeds() and adminDigests(). It deletes the admin row and lets the script
    // insert it again, which draws a new auto-increment id, while those two tests expect the admin
    // to have id 1.
    void stopsAtFirstExistingSeedRow();
    void scriptText();

private:
    static QString snapshot();
};

// Row counts and checksums of every table: equal snapshots mean equal content.
QString TestSchema::snapshot()
{
    // Collects two results per table and one final list of counters, joined into a single text.
    // The counters are read separately because a table checksum covers only the stored rows: an
    // insert that fails on a duplicate can use up an id without changing any row.
    QStringList parts;
    for (const ExpectedTable& t : kTables) {
        parts << KVTestDb::rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.name)));
        parts << KVTestDb::rows(QStringLiteral("CHECKSUM TABLE %1").arg(QLatin1String(t.name)));
    }
    // The admin insert that ends the batch draws an id before it fails, so t_user's counter
    // moves on; every other counter stays.
    parts << KVTestDb::rows(
        QStringLiteral("SELECT table_name, auto_increment FROM information_schema.tables "
                       "WHERE table_schema = DATABASE() AND table_name <> 't_user' ORDER BY table_name"));
    return parts.join(QLatin1Char('\n'));
}

// If a check fails here, Qt Test skips all test functions, so none of them runs against a database
// that was only partly built.
void TestSchema::initTestCase()
{
    // Each later test reads the database this call sets up, and none of them creates it again.
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    // Everything below runs under the server's default, strict mode.
    QVERIFY(KVTestDb::scalar("SELECT @@SESSION.sql_mode").toString().contains("STRICT_TRANS_TABLES"));
}

// Compares the complete list of tables in both directions: a missing table, an extra one, or one
// with another engine or collation changes the joined text and fails the test.
void TestSchema::tables()
{
    // Pins the size of the expectation itself. scriptText() expects the same number of CREATE
    // TABLE statements, so the two counts must be changed together.
    QCOMPARE(int(sizeof(kTables) / sizeof(kTables[0])), 45);
    QStringList expected;
    for (const ExpectedTable& t : kTables)
        expected << QString::fromLatin1(t.name) + QStringLiteral(",InnoDB,utf8mb4_general_ci");
    // The sort goes by character code, which is why the query orders by BINARY table_name. The
    // underscore (0x5F) comes before a small s (0x73), so t_customer_advancemoney precedes
    // t_customers on both sides. An order that ignores case by comparing capitals would put S
    // (0x53) before the underscore and swap the two.
    expected.sort();
    QCOMPARE(KVTestDb::rows("SELECT table_name, engine, table_collation FROM information_schema.tables "
                  "WHERE table_schema = DATABASE() ORDER BY BINARY table_name"),
        expected.join(QLatin1Char('|')));
    // Checks the defaults of the database itself. The comparison above covers only existing
    // tables, while these values apply to any table created later without a character set of its
    // own.
    QCOMPARE(
        KVTestDb::rows("SELECT default_character_set_name, default_collation_name FROM information_schema.schemata "
             "WHERE schema_name = DATABASE()"),
        QStringLiteral("utf8mb4,utf8mb4_general_ci"));
    // No column overrides the table's character set or collation.
    QCOMPARE(KVTestDb::rows("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                  "AND collation_name IS NOT NULL AND collation_name <> 'utf8mb4_general_ci'"),
        QStringLiteral("0"));
}

// Makes one test row per table, tagged with the table's name, so a failure names the table and a
// single table can be picked on the command line.
void TestSchema::layout_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("keys");
    for (const ExpectedTable& t : kTables)
        QTest::newRow(t.name) << QString::fromLatin1(t.name) << QString::fromLatin1(t.columns)
                              << QString::fromLatin1(t.keys);
}

// Rebuilds the notation of kTables from information_schema, first for the columns and then for the
// keys, and compares text with text. A column such as f_order with type int(11), nullable and
// default 0, comes out as "f_order int =0".
void TestSchema::layout()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, keys);

    QSqlQuery q(KVTestDb::db());
    q.prepare(
        "SELECT column_name, column_type, is_nullable, column_default, extra FROM information_schema.columns "
        "WHERE table_schema = DATABASE() AND table_name = ? ORDER BY ordinal_position");
    q.addBindValue(table);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList actual;
    while (q.next()) {
        // Only the exact text int(11) is shortened to int. bigint(20) keeps its width as in
        // kTables, and an unsigned or otherwise sized int stays as reported and so fails the
        // comparison.
        QString type = q.value(1).toString();
        if (type == QLatin1String("int(11)"))
            type = QStringLiteral("int");
        QString text = q.value(0).toString() + QLatin1Char(' ') + type;
        if (q.value(2).toString() == QLatin1String("NO"))
            text += QStringLiteral(" NN");
        // MariaDB reports a NULL default as the word NULL and no default as SQL NULL.
        const QVariant def = q.value(3);
        // Both forms of "no value" leave the mark out, so a nullable column without a declared
        // default reads just "f_username varchar(10)". A default of 0 is neither of them and gives
        // " =0".
        if (!def.isNull() && def.toString() != QLatin1String("NULL"))
            text += QStringLiteral(" =") + def.toString();
        if (q.value(4).toString().contains(QLatin1String("auto_increment")))
            text += QStringLiteral(" AI");
        actual << text;
    }
    // The query sorts by ordinal_position, so a column that exists with the right type but in
    // another place also fails here.
    QCOMPARE(actual.join(QStringLiteral("; ")), columns);

    // statistics has one row per indexed column, and the grouping folds these into one row per
    // index. Sorting by seq_in_index inside GROUP_CONCAT keeps the real column order:
    // (f_type,f_time) is a different index from (f_time,f_type) and must not compare equal.
    q.prepare("SELECT index_name, non_unique, GROUP_CONCAT(column_name ORDER BY seq_in_index) "
              "FROM information_schema.statistics WHERE table_schema = DATABASE() AND table_name = ? "
              "GROUP BY index_name, non_unique");
    q.addBindValue(table);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList actualKeys;
    while (q.next()) {
        // The name is tested first because a primary key also has non_unique = 0 and would
        // otherwise be counted as UNI. t_accountstate shows the difference: its two indexes on the
        // same column come out as PRI(f_id) and UNI(f_id).
        const QString kind = q.value(0).toString() == QLatin1String("PRIMARY") ? QStringLiteral("PRI")
            : q.value(1).toInt() == 0                                          ? QStringLiteral("UNI")
                                                                               : QStringLiteral("IDX");
        actualKeys << kind + QLatin1Char('(') + q.value(2).toString() + QLatin1Char(')');
    }
    // Index names are left out of the comparison, and the server's order depends on them, so both
    // lists are sorted. Since they are lists and not sets, an index that exists twice over the
    // same columns is noticed as well.
    actualKeys.sort();
    QStringList expectedKeys = keys.split(QLatin1Char(' '));
    expectedKeys.sort();
    QCOMPARE(actualKeys, expectedKeys);
}

// Each row pairs a query with the whole text of its result: a comma between columns and a bar
// between rows. Queries that return several rows need an ORDER BY, since the text compares equal
// only in one order. The expected texts with Chinese characters go through fromUtf8, so this
// source file must be saved as UTF-8.
void TestSchema::seeds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // The two digest columns, f_password and f_userpowerhash, are left out because their values
    // follow from the build settings. adminDigests() computes and checks them.
    QTest::newRow("t_user") << "SELECT f_autoid, f_loginname, f_username, f_usertoken FROM t_user"
                            << QString::fromUtf8("1,admin,管理员,~");
    QTest::newRow("t_power")
        << "SELECT f_order, f_powerid, f_powername FROM t_power ORDER BY f_order"
        << QString::fromUtf8(
               "0,usermanagement,系统管理 - 用户与权限管理|1,dbbackrestore,系统管理 - 数据备份与恢复|"
               "2,systemsettings,系统管理 - 系统设置|3,staffmanagement,财务管理 - 员工管理|"
               "4,salarymanagement,财务管理 - 薪水管理|5,accounttypemanagement,财务管理 - 账务类型管理|"
               "6,accountquery,财务管理 - 财务查询统计|7,addaccount,财务管理 - 记账|"
               "8,costaccounting,财务管理 - 成本利润核算|9,worktypemanagment,财务管理 - 工序类型管理|"
               "10,borrowdeductmag,财务管理 - 预支费用|11,sendgoodsmanager,销售管理 - 发货管理|"
               "12,backgoodsmanager,销售管理 - 退货查询|13,sendgoodsquery,销售管理 - 销售查询|"
               "14,ordermanager,生产管理 - 订单管理|15,pieceworkmanager,生产管理 - 计件管理|"
               "16,stylemanager,生产管理 - 款式管理|17,customermanager,生产管理 - 客户管理|"
               "18,orderquerycount,生产管理 - 查询统计|19,supplymanager,采购管理 - 进货管理|"
               "20,suppliermanager,采购管理 - 供应商管理|21,supplyquery,采购管理 - 查询统计|"
               "22,purchasetypemanager,采购管理 - 采购类型|23,purchasepayment,采购管理 - 付款");
    // The three numbers work together. 24 rows in all, 24 of them for admin, and 24 with a match
    // in t_power. The primary key (f_loginname,f_powerid) rules out duplicates, so they are 24
    // different permissions, as many as t_power holds. One id unknown to t_power would make the
    // last number 23.
    QTest::newRow("t_userpower: admin holds every permission")
        << "SELECT COUNT(*), SUM(up.f_loginname = 'admin'), SUM(p.f_powerid IS NOT NULL) "
           "FROM t_userpower up LEFT JOIN t_power p ON p.f_powerid = up.f_powerid"
        << "24,24,24";
    // A tree of two levels: f_parent holds the f_typeid of the row above, or 0 at the top, and
    // f_order starts again at 0 under each parent. Row 12, for instance, has parent 2 and order 1,
    // so it is the second entry under row 2. A changed id must therefore be changed in its
    // children too.
    QTest::newRow("t_accounttype")
        << "SELECT f_typeid, f_typename, f_typeremark, f_parent, f_order, f_system FROM t_accounttype ORDER BY f_typeid"
        << QString::fromUtf8("1,杂项,杂项开销分类,0,0,1|2,伙食,伙食进货分类,0,1,1|3,水电,水电开支分类,0,2,1|"
                             "4,租金,租金分类,0,3,1|5,其他,其他开销分类,0,4,1|6,车辆,车辆开销,1,0,1|"
                             "7,应酬,应酬开销,1,1,1|8,运输,运输开销,1,2,1|9,工具,工具开销,1,3,1|"
                             "10,其它,其它开销,1,4,1|11,食材,食材开销,2,0,1|12,工资,厨师等人员工资开销,2,1,1|"
                             "13,其他,其他伙食,2,2,1|14,水费,水费开销,3,0,1|15,电费,电费开销,3,1,1|"
                             "16,其他,其他水电开销,3,2,1|17,厂房,厂房租金,4,0,1|18,其他,其他租金,4,1,1");
    // Id 0 is a real row with an empty name. It can be stored because f_id is not an
    // auto-increment column here; in one that is, the server by default takes a 0 as a request for
    // the next number.
    QTest::newRow("t_accountstate") << "SELECT f_id, f_statename FROM t_accountstate ORDER BY f_id"
                                    << QString::fromUtf8("0,|1,已作废");
    // Row 0 with its empty text matches the default of 0 that t_staffs declares for f_sex.
    QTest::newRow("t_sex") << "SELECT f_id, f_sex FROM t_sex ORDER BY f_id"
                           << QString::fromUtf8("0,|1,男|2,女");
    // The rows are sorted by their text keys, not by the order in which the script inserts them.
    // COMPANYNAME and SALARYMONTH exist with an empty value, which is different from a missing
    // row. CUSTOMERAUTONO is one above the f_autonumber of the seeded customer.
    QTest::newRow("t_config")
        << "SELECT f_id, f_configvalue FROM t_config ORDER BY f_id"
        << QString::fromUtf8(
               "COMPANYNAME,|CUSTOMERAUTONO,2|DBVERSION,20211011|SALARYMONTH,|"
               "SENDOUTFOOTERINFO,收货后请仔细核对销售单及货物信息，如有疑问请于七日之内向我们反馈！|"
               "WORKDAYOFMONTH,26");
    QTest::newRow("t_staffdeducttype")
        << "SELECT f_id, f_typename, f_system FROM t_staffdeducttype ORDER BY f_id"
        << QString::fromUtf8("1,预先支付,1|2,五险一金,1|3,个税,1|4,其他扣除,1");
    QTest::newRow("t_worktype") << "SELECT f_id, f_name, f_system FROM t_worktype ORDER BY f_id"
                                << QString::fromUtf8("1,木工,1|2,裁剪,1|3,缝工,1|4,海绵,1|5,扪工,1|6,包装,1");
    QTest::newRow("t_sofacomponents")
        << "SELECT f_id, f_name, f_photo, f_system FROM t_sofacomponents ORDER BY f_id"
        << QString::fromUtf8("1,贵妃主架,~,1|2,三人位主架,~,1|3,单人位主架,~,1|4,转角主架,~,1|5,扶手,~,1|"
                             "6,头枕,~,1|7,抱枕,~,1|8,坐包,~,1|9,靠包,~,1|10,腰包,~,1");
    QTest::newRow("t_princessdirection")
        << "SELECT f_id, f_name, f_shortname, f_system FROM t_princessdirection ORDER BY f_id"
        << QString::fromUtf8(
               "1,无贵妃,无妃,1|2,左贵妃,左妃,1|3,右贵妃,右妃,1|4,不分方向,不分,1|5,其他定制,定制,1");
    QTest::newRow("t_orderstate") << "SELECT f_id, f_name, f_system FROM t_orderstate ORDER BY f_id"
                                  << QString::fromUtf8(
                                         "1,暂存,1|2,进行中,1|3,部分完成,1|4,已完工,1|5,已取消,1");
    QTest::newRow("t_orderdetailstate")
        << "SELECT f_id, f_name, f_system FROM t_orderdetailstate ORDER BY f_id"
        << QString::fromUtf8("1,部分完成,1|2,已完成,1");
    QTest::newRow("t_sendstate") << "SELECT f_id, f_name, f_system FROM t_sendstate ORDER BY f_id"
                                 << QString::fromUtf8("1,待发货,1|2,待收款,1|3,部分收款,1|4,完成,1|5,取消,1");
    QTest::newRow("t_commongoodsnames")
        << "SELECT f_id, f_name, f_system FROM t_commongoodsnames ORDER BY f_id"
        << QString::fromUtf8("1,沙发,1|2,床,1|3,床垫,1|4,餐桌,1|5,椅子,1|6,床头柜,1");
    QTest::newRow("t_paymenttype")
        << "SELECT f_id, f_name, f_system FROM t_paymenttype ORDER BY f_id"
        << QString::fromUtf8("1,现金,1|2,POS刷卡,1|3,微信,1|4,支付宝,1|5,银行扫码,1|6,退货抵扣,1|7,其他,1|"
                             "8,预付款扣除,1");
    // The time itself differs in each run, so the query turns it into two yes/no results. IS NOT
    // NULL is needed beside the comparison, because comparing two NULLs gives NULL and would not
    // say which column is unset. The query has no WHERE, so a second customer would add a row to
    // the text and fail.
    QTest::newRow("t_customers: factory stock, stamped with the server's time")
        << "SELECT f_id, f_autonumber, f_name, f_namepinyin, f_addtime IS NOT NULL, f_lastusetime = f_addtime, "
           "f_blacklist, f_delete, f_advancemoney FROM t_customers"
        << QString::fromUtf8("1,1,工厂备货,gcbh,1,1,0,0,0");
    // Built like t_accounttype: rows 3 to 7 hang under row 1, and row 2 has no children.
    QTest::newRow("t_purchasetype")
        << "SELECT f_typeid, f_typename, f_typeremark, f_parent, f_order, f_system FROM t_purchasetype ORDER BY f_typeid"
        << QString::fromUtf8(
               "1,原材料,原材料进货分类,0,0,1|2,其他,其他采购分类,0,1,1|3,海绵,海绵原材料,1,0,1|"
               "4,面料,面料原材料,1,1,1|5,五金,五金原材料,1,2,1|6,木方,木方原材料,1,3,1|"
               "7,其它,其它原材料,1,4,1");

    // Every other table starts empty.
    const QStringList seeded { "t_user", "t_power", "t_userpower", "t_accounttype", "t_accountstate", "t_sex",
        "t_config", "t_staffdeducttype", "t_worktype", "t_sofacomponents", "t_princessdirection",
        "t_orderstate", "t_orderdetailstate", "t_sendstate", "t_commongoodsnames", "t_paymenttype",
        "t_customers", "t_purchasetype", "t_listcounts" };
    // With 19 of the 45 tables in the list, this adds 26 rows. A table added to kTables is covered
    // without further work until the script starts to fill it.
    for (const ExpectedTable& t : kTables) {
        const QString name = QString::fromLatin1(t.name);
        // t_listcounts is in the list as well, so it is not expected to be empty, although none of
        // the rows above reads its content.
        if (!seeded.contains(name))
            QTest::newRow(qPrintable(name + " is empty")) << "SELECT COUNT(*) FROM " + name << "0";
    }
}

void TestSchema::seeds()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(KVTestDb::rows(sql), expected);
}

// Recomputes both stored digests from their inputs, then uses the same account through KVDBGlobal.
// This ties the values written by the script to the code that checks them at login: if one side
// changes its way of hashing, the seeded admin can no longer get in.
void TestSchema::adminDigests()
{
    QSqlQuery q(KVTestDb::db());
    QVERIFY(q.exec("SELECT f_password, f_userpowerhash FROM t_user WHERE f_loginname = 'admin'"));
    QVERIFY(q.next());
    // Both values are copied out before q runs its next query, which discards the current result.
    const QString password = q.value(0).toString();
    const QString powerHash = q.value(1).toString();

    QCOMPARE(password, KVGlobal::MD5String(QStringLiteral(KV_DEFAULT_USER_PASSWORD)));
    // An MD5 digest is 16 bytes, so 32 hex digits, which fills the varchar(32) column exactly.
    // Length and lower case are checked separately because the digests are compared as text, where
    // a capital letter would make a difference.
    QCOMPARE(password.size(), 32);
    QCOMPARE(password, password.toLower());

    // The digest is over the login's permission ids in ascending order and the build's suffix.
    QVERIFY(q.exec("SELECT f_powerid FROM t_userpower WHERE f_loginname = 'admin' ORDER BY f_powerid"));
    // The ids are joined without a separator, so the text begins
    // "accountqueryaccounttypemanagementaddaccount". The order is part of the input: the same ids
    // in the order of f_order would give another digest.
    QString ids;
    int count = 0;
    while (q.next()) {
        ids += q.value(0).toString();
        ++count;
    }
    // Without this count, a missing permission would show up only as two different digests, which
    // does not tell the cause.
    QCOMPARE(count, 24);
    // The length is checked on its own because the comparison below would also succeed if the
    // script and the macro both had an empty suffix.
    QCOMPARE(QString::fromLatin1(KV_POWER_DIGEST_SUFFIX).size(), 9);
    QCOMPARE(powerHash, KVGlobal::MD5String(ids + QStringLiteral(KV_POWER_DIGEST_SUFFIX)));

    // So the seeded admin logs in with the default password and passes the digest check.
    QString userName;
    // Starts at 0, a value the seeded admin does not have, so the check for 1 below proves that
    // checkLogin() filled it in.
    int userId = 0;
    QVERIFY(KVDBGlobal::checkLogin(
        QStringLiteral("admin"), QStringLiteral(KV_DEFAULT_USER_PASSWORD), userName, userId));
    QCOMPARE(userName, QString::fromUtf8("管理员"));
    QCOMPARE(userId, 1);
    // First the digest KVDBGlobal returns has to equal the stored one, then its own check has to
    // accept it. Together they show that reading and checking agree with the formula used above.
    QCOMPARE(KVDBGlobal::getUserPowerHash(QStringLiteral("admin")), powerHash);
    QVERIFY(KVDBGlobal::checkUserPowerHash(QStringLiteral("admin")));
}

// The script must be repeatable on a database already in use. The second run hits the existing
// admin row, whose f_loginname is unique, and that still has to count as success, with no data
// changed before that point.
void TestSchema::secondRunChangesNothing()
{
    const QString before = snapshot();
    QVERIFY2(KVTestSchema::runScript(), qPrintable(KVTestSchema::lastError()));
    QCOMPARE(snapshot(), before);
    // The snapshots only show that nothing changed between the two runs. These counts also fix the
    // actual number, so a row that was already doubled before the first snapshot is caught.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_user").toInt(), 1);
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_customers").toInt(), 1);
}

void TestSchema::stopsAtFirstExistingSeedRow()
{
    // A seeded row removed later in the script stays removed: the batch ends at the admin row.
    QVERIFY(KVTestDb::exec("DELETE FROM t_sex WHERE f_id = 2"));
    // The run must report success although it ends at a duplicate row.
    QVERIFY2(KVTestSchema::runScript(), qPrintable(KVTestSchema::lastError()));
    // Three rows were seeded and one was deleted. A 3 here would mean that the script went on past
    // the admin row and filled the gap.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_sex").toInt(), 2);

    // Without the admin row the batch inserts it again and ends at the first permission row.
    QVERIFY(KVTestDb::exec("DELETE FROM t_user WHERE f_loginname = 'admin'"));
    QVERIFY2(KVTestSchema::runScript(), qPrintable(KVTestSchema::lastError()));
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_user WHERE f_loginname = 'admin'").toInt(), 1);
    // Still 24, because the first permission is refused as a duplicate of f_powerid and ends the
    // batch.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_power").toInt(), 24);
    // This run got one step further than the previous one but still stopped before the t_sex rows,
    // so the deleted row is still missing.
    QCOMPARE(KVTestDb::scalar("SELECT COUNT(*) FROM t_sex").toInt(), 2);

    // Put the fixture back for the other tests.
    QVERIFY(KVTestDb::exec(QString::fromUtf8("INSERT INTO t_sex (f_id, f_sex) VALUES (2, '女')")));
}

// Uses a database name other than that of the test database, so a name written into the script by
// hand would not go unnoticed. The text is only inspected here and never executed.
void TestSchema::scriptText()
{
    QString script;
    QVERIFY(KVSchema::scriptText(QStringLiteral("kvt_other_name"), &script));
    QVERIFY(!script.contains(KVSchema::placeholder()));
    // A byte order mark left at the front would be sent to the server as part of the first
    // statement and break it.
    QVERIFY(!script.startsWith(QChar(0xFEFF)));
    QVERIFY(script.contains(QLatin1String("CREATE DATABASE IF NOT EXISTS `kvt_other_name`")));
    QVERIFY(script.contains(QLatin1String("USE `kvt_other_name`;")));
    // Every build setting was filled in by the build.
    QVERIFY(!script.contains(QLatin1Char('@')));
    // The count is case-sensitive and needs this exact wording. A table created without IF NOT
    // EXISTS would be missing from it, and such a statement would fail when the script runs a
    // second time.
    QCOMPARE(script.count(QLatin1String("CREATE TABLE IF NOT EXISTS")), 45);

    // A name that could leave its quotes is refused before anything runs.
    QString error;
    // The name stands between backquotes in the script, so a backquote inside it ends the
    // identifier early and the rest would be read as SQL. The call must therefore return false and
    // give a reason, even though the connection it receives is a working one.
    QVERIFY(!KVSchema::run(KVTestDb::db(), QStringLiteral("x`; DROP DATABASE mysql; -- "), &error));
    QVERIFY(!error.isEmpty());
    // An empty name is refused as well; it would leave nothing between the quotes in CREATE
    // DATABASE and USE.
    QVERIFY(!KVSchema::scriptText(QString(), &script));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc file included below must stay after the
// class definition. Without it the meta-object code is missing and the program does not link.
KV_TEST_MAIN(TestSchema)
#include "tst_schema.moc"

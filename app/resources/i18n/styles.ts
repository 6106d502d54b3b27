<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KVSofaCustomerAddAdvanceMoneyDialog</name>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="11"/>
        <source>Advance Time:</source>
        <translation>预付时间：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="13"/>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="15"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="74"/>
        <source>Advance Amount:</source>
        <translation>预付金额：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="24"/>
        <source>Payment Type:</source>
        <translation>付款方式：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="26"/>
        <source>Advance Remark</source>
        <translation>预付备注</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.ui" line="39"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="73"/>
        <source>Add Advance Money</source>
        <translation>添加预付款</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="70"/>
        <source>Add Dec Advance Money</source>
        <translation>添加预付款扣减</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="71"/>
        <source>Dec Advance Amount:</source>
        <translation>扣减金额：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="86"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="93"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="100"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="107"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="113"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="141"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="144"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="86"/>
        <source>deduct when amount less than zero.advance add when amount more than zero.</source>
        <translation>金额小于零时为扣减，大于零时为增加预付款。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="93"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="144"/>
        <source>cannot add advance money,you should select a customer.</source>
        <translation>无法添加预付款，请先选择客户。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="100"/>
        <source>input advance amount please.</source>
        <translation>请输入预付金额。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="105"/>
        <source>advance money less than zero after add this.cannot add advance money.</source>
        <translation>添加后预付款余额将小于零，无法添加。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="113"/>
        <source>select payment type please.</source>
        <translation>请选择付款方式。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="118"/>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="122"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="118"/>
        <source>advance amount less than zero.are you sure add advance money?</source>
        <translation>预付金额小于零（扣减），确定要添加吗？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeraddadvancemoneydialog.cpp" line="122"/>
        <source>advance cannot be modified.are you sure add advance money?</source>
        <translation>预付款记录添加后不能修改，确定要添加吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerAdvanceMoneyListDialog</name>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="10"/>
        <source>Advance Money List:</source>
        <translation>预付款记录：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="11"/>
        <source>input customer name or pinyin or tel to query</source>
        <translation>输入客户名称、拼音首字母或电话查询</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="12"/>
        <source>Customer:</source>
        <translation>客户：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="45"/>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.ui" line="46"/>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="128"/>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="128"/>
        <source>advance time</source>
        <translation>预付时间</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="128"/>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="129"/>
        <source>advance money</source>
        <translation>预付金额</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="129"/>
        <source>advance money count</source>
        <translation>预付款余额</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="129"/>
        <source>payment type</source>
        <translation>付款方式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="129"/>
        <source>customer tel</source>
        <translation>客户电话</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneylistdialog.cpp" line="130"/>
        <source>remark</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerAdvanceMoneyMagDialog</name>
    <message>
        <location filename="../../orders/kvsofacustomeradvancemoneymagdialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerListDialog</name>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="12"/>
        <source>customer list:</source>
        <translation>客户列表：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="16"/>
        <source>input customer name or pinyin to query</source>
        <translation>输入客户名称或拼音首字母查询</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="21"/>
        <source>refresh customer list.</source>
        <translation>刷新客户列表。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="52"/>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.ui" line="53"/>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="139"/>
        <source>customer number</source>
        <translation>客户编号</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="139"/>
        <source>customer name</source>
        <translation>客户名称</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="140"/>
        <source>telephone</source>
        <translation>电话</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="140"/>
        <source>address</source>
        <translation>地址</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="140"/>
        <source>recv goods address</source>
        <translation>收货地址</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="140"/>
        <source>add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="140"/>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomerlistdialog.cpp" line="141"/>
        <source>black list</source>
        <translation>黑名单</translation>
    </message>
</context>
<context>
    <name>KVSofaCustomerManagerDialog</name>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="6"/>
        <source>Customer Management</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="17"/>
        <source>Customer Info</source>
        <translation>客户信息</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="32"/>
        <source>Customer Auto Number:</source>
        <translation>客户编号：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="34"/>
        <source>Customer Name:</source>
        <translation>客户名称：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="35"/>
        <source>less than 10 charaters</source>
        <translation>不超过10个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="36"/>
        <source>Customer Tel:</source>
        <translation>客户电话：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="37"/>
        <source>multiple telephones. less than 50 charaters</source>
        <translation>可填多个电话，不超过50个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="38"/>
        <source>Customer Address:</source>
        <translation>客户地址：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="39"/>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="43"/>
        <source>less than 100 characters</source>
        <translation>不超过100个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="40"/>
        <source>Send Info/Recv Goods Address:</source>
        <translation>发货信息/收货地址：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="47"/>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="48"/>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="49"/>
        <source>black list:</source>
        <translation>黑名单：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="50"/>
        <source>check this will enter black list</source>
        <translation>勾选后列入黑名单</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="67"/>
        <source>Add Customer</source>
        <translation>添加客户</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="68"/>
        <source>Save Customer</source>
        <translation>保存客户</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.ui" line="69"/>
        <source>Delete Customer</source>
        <translation>删除客户</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="129"/>
        <source>xinkehu</source>
        <translation>新客户</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="137"/>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="194"/>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="225"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="137"/>
        <source>new customer exist ,modify new customer please.</source>
        <translation>已有未修改的新客户，请先修改该新客户。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="194"/>
        <source>save customer failed.maybe customer name existed in system.</source>
        <translation>保存客户失败，客户名称可能已存在。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="225"/>
        <source>customer information is using in system.cannot delete.</source>
        <translation>客户信息已在系统中使用，不能删除。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="229"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="229"/>
        <source>are you sure to delete customer &quot;%1&quot;?</source>
        <translation>确定要删除客户“%1”吗？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="258"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofacustomermanagerdialog.cpp" line="259"/>
        <source>New Customer</source>
        <translation>新建客户</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleDetailDialog</name>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="10"/>
        <source>style details</source>
        <translation>款式详情</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="14"/>
        <source>style name:</source>
        <translation>款式名称：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="18"/>
        <source>less than 50 characters</source>
        <translation>不超过50个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="21"/>
        <source>sofa width:</source>
        <translation>沙发宽度：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="23"/>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="26"/>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="24"/>
        <source>sofa deepth or priness len:</source>
        <translation>沙发深度或贵妃长度：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="27"/>
        <source>sofa one price:</source>
        <translation>沙发单价：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="29"/>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="95"/>
        <source>yuan</source>
        <translation>元</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="30"/>
        <source>Structure Info:</source>
        <translation>结构信息：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="34"/>
        <source>structure info like dan+fei+shuang...,less than 30 chars</source>
        <translation>结构信息，如 单+妃+双……，不超过30个字符</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="39"/>
        <source>sofa detail:</source>
        <translation>沙发详情：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="40"/>
        <source>Edit Template</source>
        <translation>编辑模板</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="51"/>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="96"/>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="58"/>
        <source>Save Style</source>
        <translation>保存款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="67"/>
        <source>Work order info</source>
        <translation>工序信息</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="78"/>
        <source>Work Order Avaliable:</source>
        <translation>可选工序：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="93"/>
        <source>Work Order Pirce:</source>
        <translation>工序单价：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="104"/>
        <source>Add Work Order</source>
        <translation>添加工序</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="110"/>
        <source>Delete Work Order</source>
        <translation>删除工序</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.ui" line="117"/>
        <source>Style Work Order List:</source>
        <translation>款式工序列表：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="32"/>
        <source>Important: Style Work Order Changed.Only Apply Newer Order.</source>
        <translation>重要：修改款式工序只对之后新建的订单生效。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="136"/>
        <source>work order type</source>
        <translation>工序类型</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="136"/>
        <source>work order pirce</source>
        <translation>工序单价</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="136"/>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="152"/>
        <source>style all work prices:%1 yuan.chinese: %2</source>
        <translation>款式工序总价：%1元，大写：%2</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="201"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="206"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="286"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="290"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="295"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="324"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="201"/>
        <source>select work order type please.</source>
        <translation>请选择工序类型。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="206"/>
        <source>input work order price please.</source>
        <translation>请输入工序单价。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="224"/>
        <source>add style work order, time: %1 style id :%2 style work type ID:%3 work price:%4</source>
        <translation>添加款式工序，时间：%1 款式ID：%2 工序类型ID：%3 单价：%4</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="252"/>
        <source>delete style work order, time: %1 style id :%2 style work type ID:%3</source>
        <translation>删除款式工序，时间：%1 款式ID：%2 工序类型ID：%3</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="274"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="299"/>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="304"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="274"/>
        <source>are you want load current style info template</source>
        <translation>是否载入当前的款式信息模板？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="286"/>
        <source>Style Name cannot be Empty.</source>
        <translation>款式名称不能为空。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="290"/>
        <source>Add Style Color Before Save Style.</source>
        <translation>保存款式前请先添加款式颜色。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="295"/>
        <source>Add Style Work Before Save Style.</source>
        <translation>保存款式前请先添加款式工序。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="299"/>
        <source>StructureInfo is Empty.are you sure continue?</source>
        <translation>结构信息为空，确定继续吗？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="304"/>
        <source>Style Workers are less than five.are you sure continue?</source>
        <translation>款式工序少于五道，确定继续吗？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyledetaildialog.cpp" line="324"/>
        <source>Save Style Failed.Maybe Style Has Exist.</source>
        <translation>保存款式失败，款式名称可能已存在。</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleInfoTemplateDialog</name>
    <message>
        <location filename="../../orders/kvsofastyleinfotemplatedialog.ui" line="6"/>
        <source>Style Info Template</source>
        <translation>款式信息模板</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyleinfotemplatedialog.ui" line="8"/>
        <source>Style Info Template Editor When New Style</source>
        <translation>新建款式时使用的款式信息模板</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyleinfotemplatedialog.ui" line="18"/>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastyleinfotemplatedialog.ui" line="19"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleListDialog</name>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="9"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="19"/>
        <source>System Sofa Style List:</source>
        <translation>沙发款式列表：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="25"/>
        <source>input pinyin to query style</source>
        <translation>输入拼音首字母或名称查询款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="31"/>
        <source>new style</source>
        <translation>新建款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="38"/>
        <source>delete style</source>
        <translation>删除款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="45"/>
        <source>disable style</source>
        <translation>停用款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="52"/>
        <source>restore style</source>
        <translation>恢复款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="59"/>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="85"/>
        <source>show disable style</source>
        <translation>显示停用款式</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="101"/>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="106"/>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.ui" line="118"/>
        <source>style color list::</source>
        <translation>款式颜色列表：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="144"/>
        <source>expired</source>
        <translation>停用</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="144"/>
        <source>using</source>
        <translation>在用</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="180"/>
        <source>style name</source>
        <translation>款式名称</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="180"/>
        <source>sofa width</source>
        <translation>沙发宽度</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="180"/>
        <source>sofa deepth</source>
        <translation>沙发深度</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="181"/>
        <source>sofa price</source>
        <translation>沙发单价</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="181"/>
        <source>style add time</source>
        <translation>添加时间</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="181"/>
        <source>no more use</source>
        <translation>停用</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="181"/>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="181"/>
        <source>structure info</source>
        <translation>结构信息</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="182"/>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="182"/>
        <source>detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="270"/>
        <source>color name</source>
        <translation>颜色名称</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="271"/>
        <source>color photo</source>
        <translation>颜色图片</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="350"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="397"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="407"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="433"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="437"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="495"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="350"/>
        <source>Empty Style Exist.Cannot New Style.</source>
        <translation>已有未命名的新款式，不能再新建款式。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="369"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="432"/>
        <source>change color</source>
        <translation>改色</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="369"/>
        <source>original color</source>
        <translation>原色</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="397"/>
        <source>style colors cannot more than 50.</source>
        <translation>款式颜色不能超过50个。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="402"/>
        <source>input style color name</source>
        <translation>输入款式颜色名称</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="402"/>
        <source>style color nane:</source>
        <translation>款式颜色名称：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="407"/>
        <source>style color name more than 20,will be truncated.</source>
        <translation>款式颜色名称超过20个字符，将被截断。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="419"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="440"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="473"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="419"/>
        <source>success added style color.continue add?</source>
        <translation>款式颜色添加成功，是否继续添加？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="433"/>
        <source>System Color Cannot Delete.</source>
        <translation>系统颜色不能删除。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="437"/>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="495"/>
        <source>style color is using in system.cannot delete.</source>
        <translation>已在系统中使用，不能删除。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="440"/>
        <source>are you sure delete style color %1?</source>
        <translation>确定要删除款式颜色 %1 吗？</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylelistdialog.cpp" line="473"/>
        <source>are you sure to disable style %1? </source>
        <translation>确定要停用款式 %1 吗？</translation>
    </message>
</context>
<context>
    <name>KVSofaStyleManagerDialog</name>
    <message>
        <location filename="../../orders/kvsofastylemanagerdialog.ui" line="6"/>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofastylemanagerdialog.cpp" line="31"/>
        <source>Style Detail and Work Order</source>
        <translation>款式详情与工序</translation>
    </message>
</context>
<context>
    <name>KVSofaWorkOrderManagerDialog</name>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="6"/>
        <source>Work Order Type Management</source>
        <translation>工序类型管理</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="12"/>
        <source>Work Order Type List:</source>
        <translation>工序类型列表：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="23"/>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="27"/>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="33"/>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.ui" line="47"/>
        <source>Max System Work Order Type Is 100</source>
        <translation>系统工序类型最多100个</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="56"/>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="66"/>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="83"/>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="87"/>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="91"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="56"/>
        <source>work order cannot more than 100.</source>
        <translation>工序类型不能超过100个。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="66"/>
        <source>failed to add work order type.maybe name duplicate.</source>
        <translation>添加工序类型失败，名称可能重复。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="83"/>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="87"/>
        <source>cannot delete work order type because of using.</source>
        <translation>工序类型正在使用，不能删除。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="91"/>
        <source>cannot delete system work order type.</source>
        <translation>系统工序类型不能删除。</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="94"/>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <location filename="../../orders/kvsofaworkordermanagerdialog.cpp" line="94"/>
        <source>are you sure delete work order type %1 ?</source>
        <translation>确定要删除工序类型 %1 吗？</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>left charaters can input:%1</source>
        <translation>还可输入字符数：%1</translation>
    </message>
    <message>
        <source>Program crash</source>
        <translation>程序崩溃</translation>
    </message>
    <message>
        <source>Express my sincere apologies for the mistake!</source>
        <translation>程序出现错误，我们深表歉意！</translation>
    </message>
    <message>
        <source>orvalle sofa factory manager system</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>system is loading,wait please...</source>
        <translation>系统正在加载，请稍候……</translation>
    </message>
</context>
<context>
    <name>KVRibbonOrderWorkDialog</name>
    <message>
        <source>order manager</source>
        <translation>订单管理</translation>
    </message>
    <message>
        <source>piecework manager</source>
        <translation>计件管理</translation>
    </message>
    <message>
        <source>style manager</source>
        <translation>款式管理</translation>
    </message>
    <message>
        <source>customer manager</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <source>order querycount</source>
        <translation>订单统计</translation>
    </message>
</context>
<context>
    <name>KVRibbonSendOutMagDialog</name>
    <message>
        <source>send goods manager</source>
        <translation>发货管理</translation>
    </message>
    <message>
        <source>unsend goods lsit</source>
        <translation>未发货物</translation>
    </message>
    <message>
        <source>back goods manager</source>
        <translation>退货管理</translation>
    </message>
    <message>
        <source>customer manager</source>
        <translation>客户管理</translation>
    </message>
    <message>
        <source>customer advance money</source>
        <translation>客户预付款</translation>
    </message>
    <message>
        <source>sendout querycount</source>
        <translation>发货统计</translation>
    </message>
</context>
<context>
    <name>KVRibbonSupplyManageDialog</name>
    <message>
        <source>Supply Management</source>
        <translation>采购管理</translation>
    </message>
    <message>
        <source>Purchase Payment Management</source>
        <translation>采购付款</translation>
    </message>
    <message>
        <source>Supplier Management</source>
        <translation>供应商管理</translation>
    </message>
    <message>
        <source>PurchaseType Management</source>
        <translation>采购类型</translation>
    </message>
    <message>
        <source>Supply Query Count</source>
        <translation>采购统计</translation>
    </message>
</context>
<context>
    <name>KVRibbonAccountMagDialog</name>
    <message>
        <source>forward account manager</source>
        <translation>借支扣款</translation>
    </message>
    <message>
        <source>salary manager</source>
        <translation>工资管理</translation>
    </message>
    <message>
        <source>add account</source>
        <translation>记账</translation>
    </message>
    <message>
        <source>staff manager</source>
        <translation>员工管理</translation>
    </message>
    <message>
        <source>worktype manager</source>
        <translation>工种管理</translation>
    </message>
    <message>
        <source>accouyt type manager</source>
        <translation>账目类型</translation>
    </message>
    <message>
        <source>Account Query</source>
        <translation>账目查询</translation>
    </message>
    <message>
        <source>cost accounting</source>
        <translation>成本核算</translation>
    </message>
</context>
<context>
    <name>KVRibbonSystemDialog</name>
    <message>
        <source>users mag</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>modify password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>backup db</source>
        <translation>备份数据库</translation>
    </message>
    <message>
        <source>restore db</source>
        <translation>恢复数据库</translation>
    </message>
</context>
<context>
    <name>KvLoginDialog</name>
    <message>
        <source>LoginSystem</source>
        <translation>登录系统</translation>
    </message>
    <message>
        <source>login name:</source>
        <translation>登录名：</translation>
    </message>
    <message>
        <source>password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>欢迎使用</translation>
    </message>
    <message>
        <source>System is locking.</source>
        <translation>系统已锁定。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>enter login name please.</source>
        <translation>请输入登录名。</translation>
    </message>
    <message>
        <source>enter login password please.</source>
        <translation>请输入登录密码。</translation>
    </message>
    <message>
        <source>user name or password are not correct.</source>
        <translation>用户名或密码不正确。</translation>
    </message>
    <message>
        <source>user power checksum are not correct.data maybe change unexceptly.</source>
        <translation>用户权限校验失败，数据可能被意外修改。</translation>
    </message>
    <message>
        <source>login system.</source>
        <translation>登录系统。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>orvalle sofa factory manager system</source>
        <translation>沙发工厂管理系统</translation>
    </message>
    <message>
        <source>main page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>sofa factory manager system, version %1. All rights reserved.</source>
        <translation>沙发工厂管理系统 版本 %1  版权所有</translation>
    </message>
    <message>
        <source>style order manager</source>
        <translation>款式订单</translation>
    </message>
    <message>
        <source>sendout back manager</source>
        <translation>发货退货</translation>
    </message>
    <message>
        <source>supply manager</source>
        <translation>采购管理</translation>
    </message>
    <message>
        <source>account manager</source>
        <translation>账务管理</translation>
    </message>
    <message>
        <source>system settings</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>idle time is %1minutes%2seconds.</source>
        <translation>空闲时间：%1分%2秒。</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>are you sure exit system?</source>
        <translation>确定要退出系统吗？</translation>
    </message>
    <message>
        <source>exit system.</source>
        <translation>退出系统。</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>you has no power to do this.</source>
        <translation>您没有执行此操作的权限。</translation>
    </message>
    <message>
        <source>style manager</source>
        <translation>款式管理</translation>
    </message>
    <message>
        <source>Customer Advance Money Manage</source>
        <translation>客户预付款管理</translation>
    </message>
</context>
<context>
    <name>KVSofaPrintDialog</name>
    <message>
        <source>Print Dialog</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Printer:</source>
        <translation>打印机：</translation>
    </message>
    <message>
        <source>Page Settings</source>
        <translation>页面设置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>state:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
</TS>

#include "shell/checkwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmorin {

CheckWindow::CheckWindow(QWidget* parent)
    : QWidget(parent), m_summary(new QLabel(this)), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("CheckWindow"));
    setWindowTitle(QStringLiteral(u"検査結果"));
    m_summary->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("List1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    resize(520, 240);
    // A click or Enter on a finding takes the user to its line.
    const auto choose = [this](QListWidgetItem* item) {
        if (item)
            Q_EMIT lineChosen(item->data(Qt::UserRole).toInt());
    };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);
}

void CheckWindow::showFindings(const std::vector<checker::Finding>& findings) {
    m_list->clear();
    m_summary->setText(findings.empty()
                           ? QStringLiteral(u"問題は見つかりませんでした")
                           : QStringLiteral(u"%1件の問題が見つかりました").arg(findings.size()));
    for (const checker::Finding& finding : findings) {
        auto* item = new QListWidgetItem(
            QStringLiteral(u"%1行目: %2").arg(finding.line + 1).arg(finding.text), m_list);
        item->setData(Qt::UserRole, finding.line);
    }
}

}  // namespace velmorin

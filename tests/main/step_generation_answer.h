#pragma once
// Answers the dialogs of "Générer des étapes" as a user would: the clients chosen, the
// confirmation dated today, then the placement in no tour.
#include <QDate>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_valid_express.h"
#include "gui_support.h"
#include "ui_f_confirm_generation_step.h"
#include "ui_f_generate_step.h"
#include "ui_f_valid_express.h"

namespace tarnivo::test {

inline void AnswerStepGeneration(std::vector<int> clientIds) {
  OnNextModal([clientIds = std::move(clientIds)](QWidget* w) {
    auto* generation = qobject_cast<TFrmGenStep*>(w);
    ASSERT_NE(generation, nullptr);
    generation->p.lvClientSelected = clientIds;
    OnNextModal([](QWidget* conf) {
      OnNextModal([](QWidget* placement) { static_cast<TFrmValidExpress*>(placement)->ui->btValid->click(); });
      auto* c = static_cast<TFrmConfGenStep*>(conf);
      c->ui->dtpFrom->setDate(QDate::currentDate());
      c->ui->dtpTo->setDate(QDate::currentDate());
      c->ui->btSend->click();
    });
    generation->ui->btSend->click();
  });
}

}  // namespace tarnivo::test

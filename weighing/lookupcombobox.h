#pragma once

#include <QComboBox>

// Combo box over the rows of a lookup query that reports the closing of its drop-down list
// (close-up), after the choice made in the list has become its current item.
class LookupComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

  signals:
    // The drop-down list that was open closed (with or without a new choice).
    void closeUp();

  private:
    bool dropped_ = false;
};

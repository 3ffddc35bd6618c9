// The program's own rabies tables, made here as the start-up makes them when they are missing (the same
// statements), so that the rabies window can be tested without the start-up.
#pragma once

#include "support/TestDatabase.h"

namespace registers {

// Runs two CREATE TABLE IF NOT EXISTS statements in a single exec on the given test database. The
// first is the report head, keyed by its own id and indexed on vn and hn. The second is the
// position detail, keyed by its own id, pointing to its head through wx_opdscreen_rabies_36_id and
// indexed on that id and on vn. Tables that already exist are left untouched, so calling this
// again does no harm. Answers are stored as short varchar flags or int choices.
inline void createRabiesTables(const testsupport::TestDatabase& db)
{
    // Both tables use the tis620 character set, which holds Thai text but not characters such as
    // emoji. The position number is varchar(2), so numeric order needs "number + 0", as the rabies
    // tests write it.
    db.exec(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS `wx_opdscreen_rabies_36` (
  `wx_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `screen_date` date DEFAULT NULL,
  `hn` varchar(9) DEFAULT NULL,
  `choice2_1` varchar(2) DEFAULT NULL,
  `choice2_2` varchar(2) DEFAULT NULL,
  `choice3_1` int(11) DEFAULT NULL,
  `choice3_1_specify` varchar(150) DEFAULT NULL,
  `choice3_1_1` int(11) DEFAULT NULL,
  `choice3_2` int(11) DEFAULT NULL,
  `choice3_3` int(11) DEFAULT NULL,
  `choice3_4` int(11) DEFAULT NULL,
  `choice3_5` int(11) DEFAULT NULL,
  `choice3_5_1` int(11) DEFAULT NULL,
  `choice3_5_specify` varchar(150) DEFAULT NULL,
  `choice3_6` int(11) DEFAULT NULL,
  `choice3_6_specify` varchar(150) DEFAULT NULL,
  `choice4_1` int(11) DEFAULT NULL,
  `choice4_1_1` int(11) DEFAULT NULL,
  `choice4_1_specify` varchar(150) DEFAULT NULL,
  `choice4_2` int(11) DEFAULT NULL,
  `choice4_2_1` int(11) DEFAULT NULL,
  `choice4_2_specify` varchar(150) DEFAULT NULL,
  `choice4_3` int(11) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`wx_opdscreen_rabies_36_id`),
  KEY `x_vn` (`vn`),
  KEY `x_hn` (`hn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
CREATE TABLE IF NOT EXISTS `wx_opdscreen_rabies_36_detail` (
  `wx_opdscreen_rabies_36_detail_id` int(11) NOT NULL DEFAULT '0',
  `wx_opdscreen_rabies_36_id` int(11) NOT NULL DEFAULT '0',
  `vn` varchar(13) DEFAULT NULL,
  `number` varchar(2) DEFAULT NULL,
  `bitten_bleeding` varchar(2) DEFAULT NULL,
  `bitten_no_bleeding` varchar(2) DEFAULT NULL,
  `scratched_bleeding` varchar(2) DEFAULT NULL,
  `scratched_no_bleeding` varchar(2) DEFAULT NULL,
  `licked_bleeding` varchar(2) DEFAULT NULL,
  `licked_no_bleeding` varchar(2) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`wx_opdscreen_rabies_36_detail_id`),
  KEY `x_wx_opdscreen_rabies_36_id` (`wx_opdscreen_rabies_36_id`),
  KEY `x_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620)"));
}

} // namespace registers

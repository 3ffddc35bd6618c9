-- A small demo hospital: a primary-care unit with its staff, a few Thai patients and their visits, the visit
-- that the HIS has open, and every page switch on. Loaded by scripts/demo on a new database (after schema.sql).
-- All names and numbers are made up.

INSERT INTO opdconfig (hospitalcode, hospitalname, hospitaladdress, hospitaltel, searchopdcard, anstartnumber,
                       hnstartnumber, opddepcode, erdepcode, screendepcode, xraydepcode, rxdepcode)
VALUES ('99901', 'โรงพยาบาลส่งเสริมสุขภาพตำบลบ้านทุ่งทอง', '12 หมู่ 3 ตำบลทุ่งทอง อำเภอเมือง จังหวัดขอนแก่น',
        '043-000000', 'N', 1, 1, '010', '011', '002', '003', '004');

INSERT INTO hospcode (hospcode, hosptype, name, chwpart, amppart, tmbpart) VALUES
  ('99901', 'โรงพยาบาลส่งเสริมสุขภาพตำบล', 'รพ.สต.บ้านทุ่งทอง', '40', '01', '05'),
  ('99900', 'โรงพยาบาลชุมชน', 'โรงพยาบาลเมืองทอง', '40', '01', '01');

INSERT INTO thaiaddress (addressid, name, chwpart, amppart, tmbpart, codetype, full_name) VALUES
  ('400000', 'ขอนแก่น', '40', '00', '00', '1', 'จ.ขอนแก่น'),
  ('400100', 'เมืองขอนแก่น', '40', '01', '00', '2', 'อ.เมืองขอนแก่น จ.ขอนแก่น'),
  ('400105', 'ทุ่งทอง', '40', '01', '05', '3', 'ต.ทุ่งทอง อ.เมืองขอนแก่น จ.ขอนแก่น');

INSERT INTO kskdepartment (depcode, department, depcode_active) VALUES
  ('000', 'ไม่ระบุ', 'Y'), ('002', 'ห้องซักประวัติ', 'Y'), ('010', 'ห้องตรวจโรคทั่วไป', 'Y'),
  ('011', 'ห้องฉุกเฉิน', 'Y'), ('004', 'ห้องจ่ายยา', 'Y');

INSERT INTO doctor (code, name, shortname, licenseno, sex, active) VALUES
  ('0001', 'นางสาวพรทิพย์ ศรีสุข', 'พรทิพย์', 'พ.12345', '2', 'Y'),
  ('0002', 'นายสมชาย แก้วมณี', 'สมชาย', 'ว.23456', '1', 'Y'),
  ('0003', 'นางวันเพ็ญ ทองดี', 'วันเพ็ญ', 'พ.34567', '2', 'Y'),
  ('0004', 'นายประเสริฐ มั่นคง', 'ประเสริฐ', 'ว.45678', '1', 'N');

INSERT INTO opduser (loginname, name, entryposition, doctorcode, groupname, accessright, department,
                     drug_access_level, account_disable) VALUES
  ('porntip', 'นางสาวพรทิพย์ ศรีสุข', 'พยาบาลวิชาชีพ', '0001', 'nurse', 'ADMIN,', 'ห้องซักประวัติ', 2, 'N'),
  ('somchai', 'นายสมชาย แก้วมณี', 'นักวิชาการสาธารณสุข', '0002', 'pcu', '', 'ห้องตรวจโรคทั่วไป', 1, 'N'),
  ('wanpen', 'นางวันเพ็ญ ทองดี', 'พยาบาลวิชาชีพ', '0003', 'nurse', '', 'ห้องตรวจโรคทั่วไป', 1, 'N');

INSERT INTO onlineuser (onlineid, kskloginname, computername, logintime) VALUES
  (1, 'porntip', 'PCU-SCREEN', '2026-12-12 08:01:00'),
  (2, 'somchai', 'PCU-OPD', '2026-12-12 08:05:00');

INSERT INTO accessoperation (rightname, accessname) VALUES ('ADMIN', 'ผู้ดูแลระบบ');

INSERT INTO pttype (pttype, name, paidst, isuse) VALUES
  ('10', 'ชำระเงินเอง', '01', 'Y'), ('89', 'บัตรทอง ในเขต', '02', 'Y'), ('31', 'ข้าราชการ', '03', 'Y');

INSERT INTO spclty (spclty, name, depcode) VALUES
  ('01', 'อายุรกรรม', '010'), ('10', 'ส่งเสริมสุขภาพ', '002'), ('12', 'เวชปฏิบัติทั่วไป', '010');

INSERT INTO patient (hn, cid, pname, fname, lname, sex, birthday, addrpart, moopart, tmbpart, amppart, chwpart,
                     hometel, pttype, firstday) VALUES
  ('000012345', '1400100012345', 'นาง', 'สมหญิง', 'ใจดี', '2', '1968-04-17', '45', '3', '05', '01', '40',
   '081-0000001', '89', '2010-01-05'),
  ('000012346', '3400100054321', 'นาย', 'บุญมี', 'ทองคำ', '1', '1955-11-02', '8', '3', '05', '01', '40',
   '081-0000002', '89', '2009-06-20'),
  ('000012347', '1400100099887', 'ด.ญ.', 'ปิยะดา', 'สุขสวัสดิ์', '2', '2021-08-30', '45', '3', '05', '01', '40',
   NULL, '89', '2021-09-01'),
  ('000012348', '3400100077665', 'นาง', 'มาลัย', 'ศรีวงศ์', '2', '1990-02-14', '102', '5', '05', '01', '40',
   '081-0000004', '10', '2015-03-11');

INSERT INTO ovst (hos_guid, vn, hn, an, vstdate, vsttime, doctor, hospmain, hospsub, oqueue, pttype, spclty, hcode,
                  cur_dep, main_dep, staff, visit_type) VALUES
  ('{0B5D4E8A-0001-4C8A-9E2A-6A1F00000001}', '691212091530', '000012345', NULL, '2026-12-12', '09:15:30', '0001',
   '99900', '99901', 12, '89', '10', '99901', '002', '002', 'porntip', 'I'),
  ('{0B5D4E8A-0002-4C8A-9E2A-6A1F00000002}', '691110083012', '000012345', NULL, '2026-11-10', '08:30:12', '0002',
   '99900', '99901', 4, '89', '12', '99901', '010', '010', 'somchai', 'I'),
  ('{0B5D4E8A-0003-4C8A-9E2A-6A1F00000003}', '690915101005', '000012345', NULL, '2026-09-15', '10:10:05', '0001',
   '99900', '99901', 20, '89', '01', '99901', '010', '010', 'porntip', 'I'),
  ('{0B5D4E8A-0004-4C8A-9E2A-6A1F00000004}', '691212094501', '000012346', NULL, '2026-12-12', '09:45:01', '0002',
   '99900', '99901', 15, '89', '01', '99901', '010', '010', 'somchai', 'I'),
  ('{0B5D4E8A-0005-4C8A-9E2A-6A1F00000005}', '691212100214', '000012347', NULL, '2026-12-12', '10:02:14', '0003',
   '99900', '99901', 17, '89', '10', '99901', '002', '002', 'wanpen', 'I');

INSERT INTO vn_stat (vn, hn, vstdate, sex, age_y, pttype, spclty, pdx, income, paid_money, remain_money) VALUES
  ('691212091530', '000012345', '2026-12-12', '2', 58, '89', '10', 'Z000', 0, 0, 0),
  ('691110083012', '000012345', '2026-11-10', '2', 58, '89', '12', 'I10', 150, 0, 150),
  ('690915101005', '000012345', '2026-09-15', '2', 58, '89', '01', 'E119', 320, 320, 0),
  ('691212094501', '000012346', '2026-12-12', '1', 71, '89', '01', 'I10', 80, 0, 80),
  ('691212100214', '000012347', '2026-12-12', '2', 5, '89', '10', 'Z001', 0, 0, 0);

INSERT INTO icd101 (code, name, tname, active_status) VALUES
  ('Z000', 'General medical examination', 'การตรวจสุขภาพทั่วไป', 'Y'),
  ('Z001', 'Routine child health examination', 'การตรวจสุขภาพเด็ก', 'Y'),
  ('Z131', 'Special screening examination for diabetes mellitus', 'การคัดกรองเบาหวาน', 'Y'),
  ('Z136', 'Special screening examination for cardiovascular disorders', 'การคัดกรองโรคหัวใจและหลอดเลือด', 'Y'),
  ('I10', 'Essential (primary) hypertension', 'ความดันโลหิตสูง', 'Y'),
  ('E119', 'Type 2 diabetes mellitus without complications', 'เบาหวานชนิดที่ 2', 'Y');

INSERT INTO icd10doctor (keyword, icdcode) VALUES
  ('คัดกรองเบาหวานความดัน', 'Z131'), ('คัดกรองเบาหวานความดัน', 'Z136'), ('ตรวจสุขภาพ', 'Z000');

INSERT INTO pp_special_service_place_type (pp_special_service_place_type_id, pp_special_service_place_type_name,
                                           export_code) VALUES
  (1, 'ในสถานบริการ', '1'), (2, 'นอกสถานบริการ', '2');

INSERT INTO pp_special_type (pp_special_type_id, pp_special_type_name, pp_special_code, pp_special_type_active,
                             hos_guid) VALUES
  (1, 'คัดกรองความเสี่ยงโรคเบาหวาน', '1B0030', 'Y', '{11111111-0001-0000-0000-000000000001}'),
  (2, 'คัดกรองความเสี่ยงโรคความดันโลหิตสูง', '1B0040', 'Y', '{11111111-0002-0000-0000-000000000002}'),
  (3, 'คัดกรองภาวะซึมเศร้า 2Q', '1B0280', 'Y', '{11111111-0003-0000-0000-000000000003}'),
  (4, 'คัดกรองมะเร็งเต้านม', '1B0049', 'Y', '{11111111-0004-0000-0000-000000000004}'),
  (5, 'ประเมินพัฒนาการเด็ก', '1B200', 'Y', '{11111111-0005-0000-0000-000000000005}'),
  (6, 'ประเมินความเสี่ยงการหกล้มในผู้สูงอายุ', '1B1200', 'Y', '{11111111-0006-0000-0000-000000000006}');

INSERT INTO pp_special_code (code, name, pp_special_code_group, pp_special_code_subgroup) VALUES
  ('1B0030', 'คัดกรองความเสี่ยงโรคเบาหวาน', 'คัดกรอง', 'โรคเรื้อรัง'),
  ('1B0040', 'คัดกรองความเสี่ยงโรคความดันโลหิตสูง', 'คัดกรอง', 'โรคเรื้อรัง'),
  ('1B0280', 'คัดกรองภาวะซึมเศร้า 2Q', 'คัดกรอง', 'สุขภาพจิต'),
  ('1B0049', 'คัดกรองมะเร็งเต้านม', 'คัดกรอง', 'มะเร็ง'),
  ('1B200', 'ประเมินพัฒนาการเด็ก', 'ประเมิน', 'เด็ก'),
  ('1B1200', 'ประเมินความเสี่ยงการหกล้มในผู้สูงอายุ', 'ประเมิน', 'ผู้สูงอายุ');

INSERT INTO ovst_community_service_type (ovst_community_service_type_id, ovst_community_service_type_code,
                                         ovst_community_service_type_name) VALUES
  (1, '1A001', 'เยี่ยมหญิงหลังคลอดและทารกแรกเกิด'),
  (2, '1A002', 'เยี่ยมผู้ป่วยโรคเรื้อรังที่บ้าน'),
  (3, '1A003', 'ให้คำแนะนำด้านสุขภาพแก่ครอบครัว'),
  (4, '1A004', 'ให้สุขศึกษาแก่นักเรียนชั้นประถม'),
  (5, '1A005', 'เยี่ยมผู้ป่วยโรคจิตที่บ้าน');

INSERT INTO ovst_icf_type (ovst_icf_type_id, ovst_icf_type_name) VALUES
  (1, 'การมองเห็น'), (2, 'การได้ยิน'), (3, 'การเคลื่อนไหว');
INSERT INTO ovst_icf_level_type (ovst_icf_level_type_id, ovst_icf_level_type_name) VALUES
  (0, 'ไม่มีความบกพร่อง'), (1, 'บกพร่องเล็กน้อย'), (2, 'บกพร่องปานกลาง'), (3, 'บกพร่องรุนแรง');
INSERT INTO ovst_functional_type (ovst_functional_type_id, ovst_functional_type_name) VALUES
  (1, 'ADL (Barthel Index)'), (2, 'IADL');
INSERT INTO ovst_functional_dependent_type (ovst_functional_dependent_type_id, ovst_functional_dependent_type_name)
VALUES (1, 'ช่วยเหลือตนเองได้ดี'), (2, 'ช่วยเหลือตนเองได้บ้าง'), (3, 'ช่วยเหลือตนเองไม่ได้');

INSERT INTO pp_special (pp_special_id, vn, hn, pp_special_type_id, doctor, pp_special_service_place_type_id,
                        entry_datetime, dest_hospcode) VALUES
  (1, '691110083012', '000012345', 2, '0002', 1, '2026-11-10 08:45:00', '99901');

INSERT INTO serial (name, serial_no) VALUES
  ('pp_special_id', 1), ('ovst_community_service_id', 0), ('ovst_icf_id', 0), ('ovst_functional_id', 0),
  ('ksklog_id', 0);

INSERT INTO sys_var (sys_name, sys_value) VALUES
  ('vn_online_for_wxhos', '691212091530'),
  ('ulo_special_pp', 'Y'), ('ulo_clinic_anonimus', 'Y'), ('ulo_icf_status', 'Y'), ('ulo_functional', 'Y'),
  ('ulo_vaccine', 'Y'), ('ulo_emergency', 'Y'), ('ulo_psychiatry', 'Y'), ('ulo_opdscreen', 'Y'),
  ('hn_digit', '9');

-- Psychiatric screening and assessments: the detail types of the SMI-V questions (the question's number in
-- `active`, question 1 as "5"), an earlier screening, and the patient of the open visit in the psychiatric
-- register with two earlier ST-5 assessments.
INSERT INTO psych_smi_type (psych_smi_type_id, psych_smi_type_name, active) VALUES
  (1, 'ผูกคอ', '5'), (2, 'กินยาหรือสารพิษเกินขนาด', '5'), (3, 'ใช้อาวุธหรือของมีคม', '5'),
  (4, 'กระโดดจากที่สูง', '5'), (5, 'ทำร้ายร่างกายคนในครอบครัว', '2'), (6, 'ทำร้ายร่างกายผู้อื่นในชุมชน', '2'),
  (7, 'ทำลายทรัพย์สิน', '2'), (8, 'หลงผิดว่ามีคนจะมาทำร้าย', '3'), (9, 'มีความคิดจะฆ่าผู้อื่น', '3'),
  (10, 'ฆ่าหรือพยายามฆ่า', '4'), (11, 'ข่มขืน', '4'), (12, 'วางเพลิง', '4');

INSERT INTO psych_smi (psych_smi_id, hn, vn, psych_smi_date, psych_smi_time, psych_smi_doctor, staff, lastupdate,
                       psych_smi_active) VALUES
  (1, '000012345', '691110083012', '2026-11-10', '08:30:12', 'somchai', 'somchai', '2026-11-10 08:50:00', '1');
INSERT INTO psych_smi_detail (psych_smi_detail_id, psych_smi_id, psych_smi_type_id, psych_smi_note) VALUES
  (1, 1, 6, '2026-11-10 8:50:0');

INSERT INTO psy_register (psy_register_id, hn, psy_register_regdate, psy_register_doctor, psy_register_begin_year,
                          psy_register_staff) VALUES
  (1, '000012345', '2026-09-15', '0001', 2569, 'porntip');
INSERT INTO psy_assessment_strain (psy_assessment_strain_id, psy_register_id, psy_assessment_strain_date,
                                   psy_assessment_strain_staff, psy_assessment_strain_evaluate_id,
                                   psy_assessment_strain_note) VALUES
  (1, 1, '2026-09-15', 'porntip', 6, 'ความเครียดปานกลาง'),
  (2, 1, '2026-11-10', 'somchai', 3, 'ความเครียดน้อย');
INSERT INTO psy_assessment_strain_answer (psy_assessment_strain_answer_id, psy_assessment_strain_id,
                                          psy_assessment_strain_question_id, psy_assessment_strain_choice_id) VALUES
  (1, 1, 1, 3), (2, 1, 2, 2), (3, 1, 3, 2), (4, 1, 4, 2), (5, 1, 5, 2),
  (6, 2, 1, 2), (7, 2, 2, 2), (8, 2, 3, 2), (9, 2, 4, 1), (10, 2, 5, 1);

INSERT INTO serial (name, serial_no) VALUES
  ('psych_smi_detail_id', 1), ('psy_register_id', 1), ('psy_assessment_strain_id', 2),
  ('psy_assessment_strain_answer_id', 10);

-- Special prevention and community service tick lists, and the ICD-10 formulas of the elderly window: types
-- for most tabs of the six special prevention windows (codes on both sides of the tabs' ranges included, and
-- types listed on several tabs), community service types for the name-word and code tabs, a principal
-- diagnosis of the open visit and a formula for elderly screening.
INSERT INTO pp_special_type (pp_special_type_id, pp_special_type_name, pp_special_code, pp_special_type_active,
                             hos_guid) VALUES
  (101, 'คัดกรองมะเร็งปากมดลูกด้วยวิธี Pap smear', '1B0041', 'Y', NULL),
  (102, 'คัดกรองมะเร็งเต้านมโดยเจ้าหน้าที่ (รหัสย่อย)', '1B00491', 'Y', NULL),
  (103, 'ผลคัดกรองมะเร็งปากมดลูก ปกติ', '1B30', 'Y', NULL),
  (104, 'ผลคัดกรองมะเร็งปากมดลูก ผิดปกติ', '1B35', 'Y', NULL),
  (105, 'ผลคัดกรองมะเร็งเต้านม พบก้อน', '1B41', 'Y', NULL),
  (106, 'ผลคัดกรองมะเร็งเต้านม ไม่ระบุผล', '1B410', 'Y', NULL),
  (107, 'ผลคัดกรอง (หมวดหลัก)', '1B3', 'Y', NULL),
  (108, 'คัดกรองภาวะซึมเศร้า 2Q ผลบวก', '1B0281', 'Y', NULL),
  (109, 'ประเมินโรคซึมเศร้า 9Q', '1B0282', 'Y', NULL),
  (110, 'ตรวจคัดกรองสายตาระยะไกล', '1B1130', 'Y', NULL),
  (111, 'ประเมินความเสี่ยงการหกล้ม มีความเสี่ยง', '1B1202', 'Y', NULL),
  (112, 'คัดกรองสมรรถภาพสมอง AMT ปกติ', '1B1220', 'Y', NULL),
  (113, 'คัดกรองสมรรถภาพสมอง AMT ผิดปกติ', '1B1223', 'Y', NULL),
  (114, 'ประเมินความเสี่ยงโรคหัวใจและหลอดเลือด ต่ำ', '1B1230', 'Y', NULL),
  (115, 'คัดกรองสายตาระยะใกล้ ปกติ', '1B1240', 'Y', NULL),
  (116, 'คัดกรองสุขภาพช่องปาก ปกติ', '1B1260', 'Y', NULL),
  (117, 'คัดกรองข้อเข่าเสื่อม ปกติ', '1B1270', 'Y', NULL),
  (118, 'ประเมินความสามารถในการดำเนินชีวิตประจำวัน (ADL) ปกติ', '1B1280', 'Y', NULL),
  (119, 'คัดกรองการกลั้นปัสสาวะ ปกติ', '1B1284', 'Y', NULL),
  (120, 'คัดกรองการกลั้นปัสสาวะ ผิดปกติ', '1B1285', 'Y', NULL),
  (121, 'คัดกรองภาวะโภชนาการผู้สูงอายุ ปกติ', '1K10', 'Y', NULL),
  (122, 'คัดกรองภาวะโภชนาการผู้สูงอายุ เสี่ยง', '1K11', 'Y', NULL),
  (123, 'ไม่สูบบุหรี่', '1B51', 'Y', NULL),
  (124, 'สูบบุหรี่', '1B52', 'Y', NULL),
  (125, 'สูบบุหรี่ 1-10 มวนต่อวัน', '1B501', 'Y', NULL),
  (126, 'ให้คำแนะนำเลิกบุหรี่แบบสั้น', '1B530', 'Y', NULL),
  (127, 'ติดตามผลการเลิกบุหรี่ 1 เดือน', '1B54', 'Y', NULL),
  (128, 'คัดกรองพัฒนาการเด็ก สมวัย', '1B260', 'Y', NULL),
  (129, 'คัดกรองพัฒนาการเด็ก สงสัยล่าช้า', '1B261', 'Y', NULL),
  (130, 'คัดกรองพัฒนาการเด็ก ล่าช้า', '1B262', 'Y', NULL),
  (131, 'เฝ้าระวังพัฒนาการด้านกล้ามเนื้อมัดเล็ก นอกช่วงวัย', '1B213', 'Y', NULL),
  (132, 'กระตุ้นพัฒนาการด้วย TEDA4I ครั้งที่ 1', '1B270', 'Y', NULL),
  (133, 'คัดกรองภาวะออทิสติก TDAS ปกติ', '1B800', 'Y', NULL),
  (134, 'คัดกรองปัญหาการดื่มสุรา AUDIT ไม่มีความเสี่ยง', '1B600', 'Y', NULL),
  (135, 'คัดกรองปัญหาการดื่มสุรา AUDIT เสี่ยงต่ำ', '1B601', 'Y', NULL),
  (136, 'ดื่มสุรา ไม่เกินวันละ 1 ดื่มมาตรฐาน', '1B620', 'Y', NULL),
  (137, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมเสี่ยง (ลดเหล้า)', '1C00', 'Y', NULL),
  (138, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมเสี่ยง (เลิกบุหรี่)', '1C01', 'Y', NULL),
  (139, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการออกกำลังกาย', '1C10', 'Y', NULL),
  (140, 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการบริโภคอาหาร', '1C21', 'Y', NULL),
  (141, 'เข้าร่วมโปรแกรม NCDs Remission', '1I20', 'Y', NULL),
  (142, 'ตรวจคัดกรองไวรัสตับอักเสบบี', '1B0100', 'Y', NULL),
  (143, 'ตรวจคัดกรองมะเร็งลำไส้ใหญ่ด้วย FIT test', '1B0060', 'Y', NULL),
  (144, 'คัดกรองโรคซึมเศร้าในประชาชนทั่วไป', '1B0210', 'Y', NULL);

INSERT INTO pp_special_code (code, name, pp_special_code_group, pp_special_code_subgroup) VALUES
  ('1B30', 'ผลคัดกรองมะเร็งปากมดลูก ปกติ', 'คัดกรอง', 'มะเร็ง'),
  ('1B1220', 'คัดกรองสมรรถภาพสมอง AMT ปกติ', 'คัดกรอง', 'ผู้สูงอายุ'),
  ('1B52', 'สูบบุหรี่', 'พฤติกรรม', 'บุหรี่'),
  ('1B600', 'คัดกรองปัญหาการดื่มสุรา AUDIT ไม่มีความเสี่ยง', 'พฤติกรรม', 'สุรา'),
  ('1C21', 'ให้คำแนะนำปรับเปลี่ยนพฤติกรรมการบริโภคอาหาร', 'ปรับเปลี่ยนพฤติกรรม', 'NCDs');

INSERT INTO ovst_community_service_type (ovst_community_service_type_id, ovst_community_service_type_code,
                                         ovst_community_service_type_name) VALUES
  (101, '1A200', 'เยี่ยมหญิงตั้งครรภ์ที่บ้าน'),
  (102, '1A30', 'เยี่ยมผู้พิการที่บ้าน'),
  (103, '1A400', 'เยี่ยมเด็กอายุ 0-5 ปี'),
  (104, '1A420', 'เยี่ยมกลุ่มวัยแรงงานในสถานประกอบการ'),
  (105, '1A430', 'เยี่ยมผู้สูงอายุที่บ้าน'),
  (106, '1B000', 'ตรวจคัดกรองความเสี่ยงในชุมชน'),
  (107, '1F00', 'ให้บริการปรึกษาปัญหาครอบครัว'),
  (108, '1G00', 'ตรวจสุขภาพฟันในชุมชน'),
  (109, '1H01', 'ตรวจสุขภาพนักเรียนชั้นประถมศึกษา'),
  (110, '1H02', 'ตรวจสุขภาพนักเรียนชั้นมัธยมศึกษา'),
  (111, '1I00', 'นวดไทยเพื่อการรักษาที่บ้าน'),
  (112, '1C3', 'ให้คำปรึกษาปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (113, '1C30', 'ติดตามการปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (114, '1C4', 'ประเมินผลการปรับเปลี่ยนพฤติกรรมสุขภาพ'),
  (115, '1C40', 'ประเมินผลการปรับเปลี่ยนพฤติกรรมสุขภาพ ครั้งที่ 2');

INSERT INTO icd101 (code, name, tname, active_status) VALUES
  ('Z133', 'Special screening examination for mental and behavioural disorders', 'การคัดกรองสุขภาพจิต', 'Y'),
  ('Z138', 'Special screening examination for other specified diseases and disorders', 'การคัดกรองโรคอื่น', 'Y');

INSERT INTO icd10doctor (keyword, icdcode) VALUES
  ('คัดกรองผู้สูงอายุ', 'Z136'), ('คัดกรองผู้สูงอายุ', 'Z133'), ('คัดกรองผู้สูงอายุ', 'Z138');

INSERT INTO ovstdiag (ovst_diag_id, vn, icd10, hn, vstdate, vsttime, diagtype, icd103, hcode, doctor, hos_guid)
VALUES (1, '691212091530', 'Z000', '000012345', '2026-12-12', '09:15:30', '1', 'Z00', '99901', '0001',
        '{0B5D4E8A-0101-4C8A-9E2A-6A1F00000101}');

INSERT INTO serial (name, serial_no) VALUES ('ovst_diag_id', 1);

-- Papers offered before the first print refills the list from the printer:
-- the usual office sizes by their printer codes, A4 in the middle (the paper a
-- layout falls back to when its own is not offered), and 256 for a size of the
-- layout's own.
INSERT INTO gpaper (PaperCode, PaperName) VALUES
(1, 'Letter'),
(8, 'A3'),
(9, 'A4'),
(11, 'A5'),
(13, 'B5 (JIS)'),
(256, '自定义');

-- Zoom percentages of the print preview.
INSERT INTO gPercent (Percent) VALUES
('25%'), ('50%'), ('75%'), ('100%'), ('125%'), ('150%'), ('200%'), ('300%');

-- Zoom modes of the print preview: 0 zooms by the chosen percentage, 3 shows
-- the whole page.
INSERT INTO gzoommode (modeid, modename) VALUES
(0, '按比例'),
(1, '页宽'),
(3, '整页');

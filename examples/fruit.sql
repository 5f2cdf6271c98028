-- The table the examples read, edit and export.
CREATE TABLE IF NOT EXISTS fruit (
  id INT NOT NULL PRIMARY KEY,
  name VARCHAR(30) NOT NULL,
  price DECIMAL(8,2) NULL,
  picked DATE NULL,
  ripe TINYINT(1) NULL
);
REPLACE INTO fruit VALUES
  (1, 'apple', 1.20, '2026-09-14', 1),
  (2, 'pear', 0.95, '2026-09-20', 0),
  (3, 'quince', NULL, NULL, NULL);

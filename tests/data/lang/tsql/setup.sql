-- tallyfox: type=2103 total=10 code=7 comment=4 mixed=1 blank=0
SET NOCOUNT ON
GO
/* the table
   of users */
CREATE TABLE [dbo].[Users] (
  Id INT PRIMARY KEY,
  Name NVARCHAR(100) -- display name
)
GO
